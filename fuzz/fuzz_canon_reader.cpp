// The Canon reader on any bytes.
#include "ConvCanon.h"
#include "conversion_error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ondrel::CanonConverter converter("Canon", ondrel::fuzz::null_trace());
    try {
        converter.csv_to_dictlist(ondrel::fuzz::write_export(data, size));
    } catch (const ondrel::ConversionError&) {
    }
    return 0;
}
