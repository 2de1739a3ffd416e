// The Canon reader on any bytes.
#include "converters/ConvCanon.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return ondrel::fuzz::fuzz_reader<ondrel::CanonConverter>(ondrel::kCanonMaker.label, data, size);
}
