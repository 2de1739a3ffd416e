// The KM reader on any bytes: odd sizes, broken surrogates, any framing.
#include "ConvKM.h"
#include "conversion_error.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ondrel::KMConverter converter("KM", ondrel::fuzz::null_trace());
    try {
        converter.csv_to_dictlist(ondrel::fuzz::write_export(data, size));
    } catch (const ondrel::ConversionError&) {
    }
    return 0;
}
