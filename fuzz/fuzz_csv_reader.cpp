// The CSV reader on any text, read in small blocks: the first byte chooses the delimiter, the
// rest is the text.
#include "errors/conversion_error.h"
#include "errors/decode_error.h"
#include "fuzz_support.h"
#include "reading/csv_reader.h"
#include "reading/export_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char delimiter = (data[0] & 1) ? '\t' : ',';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ondrel::fuzz::read_in_small_blocks(text.size());
    ondrel::BytesInMemory bytes(text);
    ondrel::ExportText decoded(bytes, "UTF-8");
    try {
        ondrel::TextLineSource lines(decoded);
        const ondrel::RecordList records =
            ondrel::parse_csv(lines, delimiter, "fuzz.csv", ondrel::fuzz::null_trace());
        for (const auto& record : records) {
            if (record.size() > record.names().size()) __builtin_trap();
        }
    } catch (const ondrel::ConversionError&) {
    } catch (const ondrel::DecodeError&) {
    }
    return 0;
}
