// Any bytes as the export of a maker chosen by the first byte: its reader and both mappings,
// read in small blocks and in the usual ones, which must give the same rows or failure.
#include <memory>
#include <string>

#include "converters/makers.h"
#include "errors/conversion_error.h"
#include "fuzz_support.h"

namespace {

// The rows of both layouts, or the failure, as one text.
std::string converted(const ondrel::Maker& maker, const std::string& path) {
    const std::unique_ptr<ondrel::Converter> converter =
        maker.create(maker, ondrel::fuzz::null_trace());
    ondrel::RecordList records;
    try {
        records = converter->csv_to_dictlist(path);
    } catch (const ondrel::ConversionError& error) {
        return error.what();
    }
    std::string result;
    for (const bool speed : {false, true}) {
        try {
            const ondrel::Rows rows = speed ? converter->dict_to_speed(records)
                                            : converter->dict_to_normal(records, "Local");
            if (rows.empty() || rows.size() > records.size() + 1) __builtin_trap();
            for (const std::string_view row : rows) result.append(row).append("\n");
        } catch (const ondrel::ConversionError& error) {
            result += error.what();
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ondrel::Maker& maker = *ondrel::kMakers[data[0] % ondrel::kMakers.size()];
    const std::string& path = ondrel::fuzz::write_export(data + 1, size - 1);
    ondrel::set_export_block_bytes(0);
    const std::string usual = converted(maker, path);
    ondrel::fuzz::read_in_small_blocks(size - 1);
    if (converted(maker, path) != usual) __builtin_trap();
    return 0;
}
