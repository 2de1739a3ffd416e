#include "records/left_out.h"

#include <algorithm>

#include "errors/conversion_error.h"
#include "records/packed_texts.h"

namespace ondrel {

void LeftOutList::reserve(std::size_t records, std::size_t name_bytes) {
    // Room that stays unused costs address space only.
    entries_.reserve(records);
    text_.reserve(name_bytes + 256);
}

void LeftOutList::add(std::size_t line, std::string_view name, std::string_view reason) {
    const std::size_t kMost = compact_store_limit();
    if (line > kMost || text_.size() + name.size() + reason.size() > kMost) export_too_large(line);
    text_ += name;
    const auto name_end = static_cast<std::uint32_t>(text_.size());
    const std::uint32_t reason_begin = name_end;
    if (!entries_.empty()) {
        const Entry& last = entries_.back();
        const std::string_view last_reason =
            std::string_view(text_).substr(last.reason_begin, last.reason_end - last.reason_begin);
        if (last_reason == reason) {
            entries_.push_back(
                {static_cast<std::uint32_t>(line), name_end, last.reason_begin, last.reason_end});
            return;
        }
    }
    text_ += reason;
    entries_.push_back({static_cast<std::uint32_t>(line), name_end, reason_begin,
                        static_cast<std::uint32_t>(text_.size())});
}

LeftOut LeftOutList::operator[](std::size_t index) const {
    const Entry& entry = entries_[index];
    std::size_t name_begin = 0;
    if (index > 0) {
        const Entry& before = entries_[index - 1];
        name_begin = std::max(before.name_end, before.reason_end);
    }
    const std::string_view text(text_);
    return {entry.line, text.substr(name_begin, entry.name_end - name_begin),
            text.substr(entry.reason_begin, entry.reason_end - entry.reason_begin)};
}

}  // namespace ondrel
