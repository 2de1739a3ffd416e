// A merge's rows, kept aside until every export is in: a contact's later entries may still
// fill in its row, and a person may leave it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "merge/findings.h"
#include "platform/scratch_file.h"
#include "records/column.h"
#include "records/rows.h"

namespace ondrel {

// The row with the change's values in its columns (the display name, the fax number, the
// e-mail address); a row to drop is returned as it is.
std::string changed_row(std::string_view row, Layout layout, const RowChange& change);

// Where a merge's rows go as they are made: memory, then a scratch file past a few megabytes.
class ScratchRows : public RowSink {
public:
    explicit ScratchRows(std::string needed_for)
        : file_(std::move(needed_for), std::size_t(4) << 20) {}
    void write_rows(std::span<const std::string_view> pieces) override;

    // Every row kept, the header first, with the changes (sorted by contact, the header's row
    // not counted) made, pushed to `out`; `keep_responsive` is called every few thousand rows,
    // as a window waits for the copy of a large merge.
    void copy_into(Rows& out, Layout layout, const NextRowChange& changes,
                   const std::function<void()>& keep_responsive);

private:
    ScratchFile file_;
};

}  // namespace ondrel
