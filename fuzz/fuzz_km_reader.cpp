// The KM reader on any bytes: odd sizes, broken surrogates, any framing.
#include "converters/ConvKM.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return ondrel::fuzz::fuzz_reader<ondrel::KMConverter>(ondrel::kKMMaker.label, data, size);
}
