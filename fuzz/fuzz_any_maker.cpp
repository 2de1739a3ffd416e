// Any bytes as the export of a maker chosen by the first byte: its reader and both mappings.
#include <memory>

#include "conversion_error.h"
#include "fuzz_support.h"
#include "makers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ondrel::Maker& maker = *ondrel::kMakers[data[0] % ondrel::kMakers.size()];
    const std::string& path = ondrel::fuzz::write_export(data + 1, size - 1);
    const std::unique_ptr<ondrel::Converter> converter =
        maker.create(maker, ondrel::fuzz::null_trace());
    ondrel::RecordList records;
    try {
        records = converter->csv_to_dictlist(path);
    } catch (const ondrel::ConversionError&) {
        return 0;
    }
    for (const bool speed : {false, true}) {
        try {
            const ondrel::Rows rows = speed ? converter->dict_to_speed(records)
                                            : converter->dict_to_normal(records, "Local");
            if (rows.empty() || rows.size() > records.size() + 1) __builtin_trap();
        } catch (const ondrel::ConversionError&) {
        }
    }
    return 0;
}
