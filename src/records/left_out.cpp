/*
 * Keeps every record a filter left out: it always counts them and, unless count_only was called,
 * stores them. Entries go into entries_ and one text_ buffer until the next would pass
 * kMemoryBytes. From then on each is written to a scratch file as a SpilledHead followed by its
 * texts. operator[] and const_iterator rebuild a LeftOut from either place: indices below
 * entries_.size() are in memory and the rest lie in the file in order. The views they return point
 * into text_, the iterator's buffer_ or recent_, so each lasts only until that storage changes.
 */
#include "records/left_out.h"

#include <algorithm>
#include <stdexcept>

#include "errors/conversion_error.h"
#include "records/packed_texts.h"

namespace ondrel {
namespace {

// What the list holds in memory at most, and what its scratch file holds before it writes: a
// merge of a dozen exports keeps five lists of each, and the window's box reads even its first
// thousand entries in order, which the file gives back as fast.
constexpr std::size_t kMemoryBytes = std::size_t(64) << 10;
constexpr std::size_t kSpillBuffer = std::size_t(16) << 10;
// What a walk through the spilled entries reads at a time.
constexpr std::size_t kReadAhead = std::size_t(64) << 10;

// The most of a name or a reason that an entry keeps: a value of 50 MB in a list would cost
// its size again, for a line nobody reads whole.
constexpr std::size_t kLongestText = 4096;

// The text, cut to kLongestText bytes at a character's start, with "..." when cut.
std::string_view cut(std::string_view text, std::string& room) {
    // A text within the limit comes back as it is, with no copy; a longer one is copied, cut, into
    // `room`, which must outlive the returned view.
    if (text.size() <= kLongestText) return text;
    // Backs off over UTF-8 continuation bytes so that the cut falls before a lead byte: a
    // three-byte character at 4095..4097 makes text[4096] a continuation, so 4095 bytes are kept.
    std::size_t end = kLongestText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    room.assign(text.substr(0, end)).append("...");
    return room;
}

}  // namespace

// Both caps follow from add, which never keeps more than kMemoryBytes of entries and texts in
// memory.
void LeftOutList::reserve(std::size_t records, std::size_t name_bytes) {
    // Room that stays unused costs address space only.
    entries_.reserve(std::min(records, kMemoryBytes / sizeof(Entry)));
    text_.reserve(std::min(name_bytes, kMemoryBytes) + 256);
}

void LeftOutList::add(std::size_t line, std::string_view name, std::string_view reason,
                      ContactValues values, const OtherContact& other) {
    // The count rises first, even in count-only mode, so size() stays right there and spill can
    // use count_ - 1 as the new entry's index.
    ++count_;
    if (counting_only_) return;
    // A cut text is backed by its own string, which must live until add_in_memory or spill has
    // copied the views.
    std::array<std::string, kTexts> rooms;
    const Texts given = {name,
                         values.fax_number,
                         values.email_address,
                         other.values.fax_number,
                         other.values.email_address,
                         reason};
    Texts texts;
    std::size_t bytes = 0;
    for (int t = 0; t < kTexts; ++t) {
        texts[t] = cut(given[t], rooms[t]);
        bytes += texts[t].size();
    }
    // Once a scratch file exists, every later entry goes there, so the in-memory entries always
    // form a prefix, which operator[] and const_iterator rely on. The estimate counts the reason
    // even where add_in_memory will share the previous one.
    const bool in_memory =
        !spill_ && text_.size() + (entries_.size() + 1) * sizeof(Entry) + bytes <= kMemoryBytes;
    // With entries_ empty the entry is kept even past the budget, so the first entry is never
    // spilled.
    if (in_memory || entries_.empty()) {
        add_in_memory(line, texts, other);
    } else {
        spill(line, texts, other);
    }
}

void LeftOutList::add_in_memory(std::size_t line, const Texts& texts, const OtherContact& other) {
    // Offsets are 32-bit, so the line and the total text must stay within compact_store_limit();
    // past it, export_too_large is called with the line.
    const std::size_t kMost = compact_store_limit();
    std::size_t bytes = 0;
    for (const std::string_view text : texts) bytes += text.size();
    if (line > kMost || text_.size() + bytes > kMost) export_too_large(line);
    Entry entry{static_cast<std::uint32_t>(line), other.export_index, other.line, {}, 0, 0};
    // ends[t] are running offsets into text_: each text starts where the one before ended, and the
    // name starts where the previous entry's bytes ended (see operator[]).
    for (int t = name; t < reason; ++t) {
        text_ += texts[t];
        entry.ends[t] = static_cast<std::uint32_t>(text_.size());
    }
    // A reason equal to the immediately preceding entry's reason points at those bytes instead of
    // being stored again.
    if (!entries_.empty()) {
        const Entry& last = entries_.back();
        const std::string_view last_reason =
            std::string_view(text_).substr(last.reason_begin, last.reason_end - last.reason_begin);
        if (last_reason == texts[reason]) {
            entry.reason_begin = last.reason_begin;
            entry.reason_end = last.reason_end;
            entries_.push_back(entry);
            return;
        }
    }
    entry.reason_begin = static_cast<std::uint32_t>(text_.size());
    text_ += texts[reason];
    entry.reason_end = static_cast<std::uint32_t>(text_.size());
    entries_.push_back(entry);
}

void LeftOutList::spill(std::size_t line, const Texts& texts, const OtherContact& other) {
    if (!spill_) {
        spill_ = std::make_shared<ScratchFile>("the list of contacts left out", kSpillBuffer);
    }
    // This is the new entry's index; its file offset goes into ring slot index % kRecent,
    // overwriting the entry kRecent before it.
    const std::size_t index = count_ - 1;
    recent_offsets_[index % kRecent] = spill_->size();
    SpilledHead head{line, other.export_index, other.line, {}};
    for (int t = 0; t < kTexts; ++t) head.sizes[t] = static_cast<std::uint32_t>(texts[t].size());
    // The head is written as raw bytes, so the file reads back only through this same SpilledHead
    // layout.
    spill_->append(reinterpret_cast<const char*>(&head), sizeof head);
    for (const std::string_view text : texts) spill_->append(text.data(), text.size());
}

LeftOutList::SpilledHead LeftOutList::read_spilled_at(std::uint64_t offset,
                                                      std::string& buffer) const {
    SpilledHead head{};
    // Two reads: the fixed head, then the sum of its six sizes into `buffer`, whose old contents
    // are replaced.
    spill_->read_at(offset, reinterpret_cast<char*>(&head), sizeof head);
    std::size_t bytes = 0;
    for (const std::uint32_t size : head.sizes) bytes += size;
    buffer.resize(bytes);
    spill_->read_at(offset + sizeof head, buffer.data(), buffer.size());
    return head;
}

// The texts lie back to back in the order of Text, so each starts at the sum of the sizes before
// it.
LeftOutList::Texts LeftOutList::texts_of(const SpilledHead& head, std::string_view bytes) {
    Texts texts;
    std::size_t at = 0;
    for (int t = 0; t < kTexts; ++t) {
        texts[t] = bytes.substr(at, head.sizes[t]);
        at += head.sizes[t];
    }
    return texts;
}

LeftOut LeftOutList::entry_of(std::size_t line, const Texts& texts, std::uint32_t other_export,
                              std::uint32_t other_line) {
    return {line,
            texts[name],
            texts[reason],
            {texts[fax], texts[email]},
            {{texts[other_fax], texts[other_email]}, other_export, other_line}};
}

LeftOut LeftOutList::operator[](std::size_t index) const {
    if (index >= entries_.size()) {
        // In count-only mode nothing is stored, so every index throws, as does one at or past
        // size().
        if (counting_only_ || index >= count_) {
            throw std::out_of_range("no such entry in a list of contacts left out");
        }
        // A recent one is found at once; an older one by reading the ones before it, in the
        // pieces that an iteration reads.
        if (count_ - index > kRecent) {
            // An iterator at the first spilled entry reads it and steps on to `index`. Its buffer_
            // is moved into recent_ so that the views outlive it. With count_ 200, index 100's
            // slot 36 was overwritten by entry 164, so it takes this walk.
            const_iterator older(*this, entries_.size());
            for (std::size_t before = entries_.size(); before < index; ++before) ++older;
            recent_ = std::move(older.buffer_);
            return entry_of(older.head_.line, texts_of(older.head_, recent_),
                            older.head_.other_export, older.head_.other_line);
        }
        // Within the last kRecent no later index shares the slot: with count_ 200, index 150 uses
        // slot 22, and entries 151 to 199 fill slots 23 to 63 and 0 to 7.
        const SpilledHead head = read_spilled_at(recent_offsets_[index % kRecent], recent_);
        return entry_of(head.line, texts_of(head, recent_), head.other_export, head.other_line);
    }
    const Entry& entry = entries_[index];
    // The name starts after the previous entry's last stored byte. That is reason_end when it
    // stored its own reason, or ends[other_email] when it shared an earlier one, hence the max.
    // Example: entry 1 shares reason 8..17 and ends at 25, so entry 2 starts at max(25, 17) = 25.
    std::size_t begin = 0;
    if (index > 0) {
        const Entry& before = entries_[index - 1];
        begin = std::max(before.ends[other_email], before.reason_end);
    }
    const std::string_view text(text_);
    Texts texts;
    for (int t = name; t < reason; ++t) {
        texts[t] = text.substr(begin, entry.ends[t] - begin);
        begin = entry.ends[t];
    }
    texts[reason] = text.substr(entry.reason_begin, entry.reason_end - entry.reason_begin);
    return entry_of(entry.line, texts, entry.other_export, entry.other_line);
}

LeftOutList::const_iterator::const_iterator(const LeftOutList& list, std::size_t index)
    : list_(&list), index_(index) {
    // Starting exactly at the first spilled index loads that entry for operator*; offset_ 0 is the
    // file's first entry.
    if (index_ == list_->entries_.size() && index_ < list_->count_) read_spilled();
}

void LeftOutList::const_iterator::read_spilled() {
    // In pieces of kReadAhead: an entry at a time would cost two reads of the file each.
    const auto bytes_at = [this](std::uint64_t offset, std::size_t size) {
        const std::uint64_t end = list_->spill_->size();
        if (offset < ahead_from_ || offset + size > ahead_from_ + ahead_.size()) {
            ahead_from_ = offset;
            ahead_.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max(size, kReadAhead), end - offset)));
            list_->spill_->read_at(offset, ahead_.data(), ahead_.size());
        }
        return std::string_view(ahead_).substr(static_cast<std::size_t>(offset - ahead_from_),
                                               size);
    };
    const std::string_view head = bytes_at(offset_, sizeof head_);
    // The head is copied out before the texts are asked for, since that second call may refill
    // ahead_ and leave this view dangling.
    std::copy(head.begin(), head.end(), reinterpret_cast<char*>(&head_));
    std::size_t bytes = 0;
    for (const std::uint32_t size : head_.sizes) bytes += size;
    // Copying the texts into buffer_ frees operator* from the window and lets operator[] take them
    // by moving buffer_.
    buffer_.assign(bytes_at(offset_ + sizeof head_, bytes));
    offset_ += sizeof head_ + bytes;
}

LeftOut LeftOutList::const_iterator::operator*() const {
    if (index_ < list_->entries_.size()) return (*list_)[index_];
    return entry_of(head_.line, texts_of(head_, buffer_), head_.other_export, head_.other_line);
}

LeftOutList::const_iterator& LeftOutList::const_iterator::operator++() {
    ++index_;
    // Stepping onto the first spilled index, and each step after it, reads one entry; stepping
    // onto end() reads nothing.
    if (index_ >= list_->entries_.size() && index_ < list_->count_) read_spilled();
    return *this;
}

}  // namespace ondrel
