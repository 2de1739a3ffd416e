// The CSV reader on any text: the first byte chooses the delimiter, the rest is the text.
#include "conversion_error.h"
#include "csv_reader.h"
#include "decoding.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char delimiter = (data[0] & 1) ? '\t' : ',';
    std::string text;
    try {
        text = ondrel::decode_utf8(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    } catch (const ondrel::DecodeError&) {
        return 0;
    }
    try {
        const ondrel::RecordList records =
            ondrel::parse_csv(text, delimiter, "fuzz.csv", ondrel::fuzz::null_trace());
        for (const auto& record : records) {
            if (record.size() > record.names().size()) __builtin_trap();
        }
    } catch (const ondrel::ConversionError&) {
    }
    return 0;
}
