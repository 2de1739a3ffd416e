#include "records/left_out.h"

#include <algorithm>
#include <stdexcept>

#include "errors/conversion_error.h"
#include "records/packed_texts.h"

namespace ondrel {
namespace {

// What the list holds in memory at most; the window's box shows the first thousand entries,
// which this keeps.
constexpr std::size_t kMemoryBytes = std::size_t(1) << 20;
// What the scratch file holds in memory before it writes.
constexpr std::size_t kSpillBuffer = std::size_t(64) << 10;

// The most of a name or a reason that an entry keeps: a value of 50 MB in a list would cost
// its size again, for a line nobody reads whole.
constexpr std::size_t kLongestText = 4096;

// The text, cut to kLongestText bytes at a character's start, with "..." when cut.
std::string_view cut(std::string_view text, std::string& room) {
    if (text.size() <= kLongestText) return text;
    std::size_t end = kLongestText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    room.assign(text.substr(0, end)).append("...");
    return room;
}

}  // namespace

void LeftOutList::reserve(std::size_t records, std::size_t name_bytes) {
    // Room that stays unused costs address space only.
    entries_.reserve(std::min(records, kMemoryBytes / sizeof(Entry)));
    text_.reserve(std::min(name_bytes, kMemoryBytes) + 256);
}

void LeftOutList::add(std::size_t line, std::string_view whole_name,
                      std::string_view whole_reason) {
    ++count_;
    if (counting_only_) return;
    std::string name_room, reason_room;
    const std::string_view name = cut(whole_name, name_room);
    const std::string_view reason = cut(whole_reason, reason_room);
    const bool in_memory =
        !spill_ && text_.size() + entries_.size() * sizeof(Entry) + name.size() + reason.size() <=
                       kMemoryBytes;
    if (in_memory || entries_.empty()) {
        add_in_memory(line, name, reason);
    } else {
        spill(line, name, reason);
    }
}

void LeftOutList::add_in_memory(std::size_t line, std::string_view name, std::string_view reason) {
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

void LeftOutList::spill(std::size_t line, std::string_view name, std::string_view reason) {
    if (!spill_) {
        spill_ = std::make_shared<ScratchFile>("the list of contacts left out", kSpillBuffer);
    }
    const std::size_t index = count_ - 1;
    recent_offsets_[index % kRecent] = spill_->size();
    const SpilledHead head{line, static_cast<std::uint32_t>(name.size()),
                           static_cast<std::uint32_t>(reason.size())};
    spill_->append(reinterpret_cast<const char*>(&head), sizeof head);
    spill_->append(name.data(), name.size());
    spill_->append(reason.data(), reason.size());
}

LeftOutList::SpilledHead LeftOutList::read_spilled_at(std::uint64_t offset,
                                                      std::string& buffer) const {
    SpilledHead head{};
    spill_->read_at(offset, reinterpret_cast<char*>(&head), sizeof head);
    buffer.resize(std::size_t(head.name_size) + head.reason_size);
    spill_->read_at(offset + sizeof head, buffer.data(), buffer.size());
    return head;
}

LeftOut LeftOutList::operator[](std::size_t index) const {
    if (index >= entries_.size()) {
        if (counting_only_ || index >= count_) {
            throw std::out_of_range("no such entry in a list of contacts left out");
        }
        // A recent one is found at once; an older one by reading the ones before it.
        std::uint64_t offset = 0;
        if (count_ - index <= kRecent) {
            offset = recent_offsets_[index % kRecent];
        } else {
            for (std::size_t before = entries_.size(); before < index; ++before) {
                const SpilledHead skipped = read_spilled_at(offset, recent_);
                offset += sizeof skipped + skipped.name_size + skipped.reason_size;
            }
        }
        const SpilledHead head = read_spilled_at(offset, recent_);
        const std::string_view text(recent_);
        return {head.line, text.substr(0, head.name_size), text.substr(head.name_size)};
    }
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

LeftOutList::const_iterator::const_iterator(const LeftOutList& list, std::size_t index)
    : list_(&list), index_(index) {
    if (index_ == list_->entries_.size() && index_ < list_->count_) read_spilled();
}

void LeftOutList::const_iterator::read_spilled() {
    const SpilledHead head = list_->read_spilled_at(offset_, buffer_);
    line_ = head.line;
    name_size_ = head.name_size;
    offset_ += sizeof head + buffer_.size();
}

LeftOut LeftOutList::const_iterator::operator*() const {
    if (index_ < list_->entries_.size()) return (*list_)[index_];
    const std::string_view text(buffer_);
    return {line_, text.substr(0, name_size_), text.substr(name_size_)};
}

LeftOutList::const_iterator& LeftOutList::const_iterator::operator++() {
    ++index_;
    if (index_ >= list_->entries_.size() && index_ < list_->count_) read_spilled();
    return *this;
}

}  // namespace ondrel
