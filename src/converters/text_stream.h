// Text that comes in blocks, and its lines one at a time: an export is read without ever being
// held whole, as bytes or as text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text.h"

namespace ondrel {

class MappedFile;

// How many bytes of an export are decoded at a time (more when a character would be cut).
inline constexpr std::size_t kExportBlockBytes = std::size_t(1) << 16;

// Decoded UTF-8 text, a block at a time.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Appends the next block of text to `out`; false when there is no more.
    virtual bool next_block(std::string& out) = 0;
    // A text that is all in place already (UTF-8 in a mapped file) is read where it is,
    // instead of block by block: then its lines last as long as the source. Empty otherwise.
    virtual std::string_view text_in_place() { return {}; }
    // The reader of a text in place is past `offset`; the last call gives the text's size.
    virtual void read_up_to(std::size_t /*offset*/) {}
};

// A text that is already whole, as one block.
class WholeText : public TextSource {
public:
    explicit WholeText(std::string_view text) : text_(text) {}
    bool next_block(std::string& out) override;
    std::string_view text_in_place() override { return text_; }

private:
    std::string_view text_;
    bool given_ = false;
};

using FindLineBreak = LineBreak (*)(std::string_view text, std::size_t from, bool text_ends);

// The lines of a source, split where `find_break` says. A line is valid until the next call,
// or as long as the source when its text is in place (lines_stay).
class LineStream {
public:
    explicit LineStream(TextSource& source, FindLineBreak find_break = find_line_end)
        : source_(source), find_break_(find_break), in_place_(source.text_in_place()) {}
    bool next(TextLine& line);
    bool lines_stay() const { return !in_place_.empty(); }

private:
    bool next_in_place(TextLine& line);

    TextSource& source_;
    FindLineBreak find_break_;
    std::string_view in_place_;
    std::size_t told_ = 0;     // the offset last given to read_up_to
    std::string window_;       // the text not yet split, from pos_ on
    std::size_t pos_ = 0;      // where the next line starts
    std::size_t scanned_ = 0;  // where the search for its break goes on
    bool source_ended_ = false;
};

// All lines of a short text at once, split where `find_break` says; they point into `text`.
std::vector<TextLine> split_lines(std::string_view text, FindLineBreak find_break = find_line_end);

// The bytes of an export, decoded block by block from a codeset as canonical_codeset names it.
// A KM export of an odd size is read with a zero byte after it.
class ExportText : public TextSource {
public:
    ExportText(const MappedFile& file, std::string codeset, bool pad_odd_size = false);
    // Decodes everything once, keeping nothing: a byte the codeset does not allow is the
    // DecodeError that decoding the whole text at once gives.
    void check();
    // Without check first, each block is checked as it is decoded, with the same DecodeError;
    // a reader that fails for a reason of its own calls check_rest, so that a bad byte
    // further on is still the failure, as with a check first.
    void check_rest();
    // Starts again from the first byte.
    void rewind();
    bool next_block(std::string& out) override;
    // Checked UTF-8, or UTF-8 that read_up_to checks a block ahead of its reader.
    std::string_view text_in_place() override;
    void read_up_to(std::size_t offset) override;

private:
    // Appends the text of the next block (to nowhere when `out` is null) and releases the
    // pages before it unless `keep_pages`; false at the end.
    bool decode_next(std::string* out, bool keep_pages = false);
    // The DecodeError of the whole export, once a block has failed.
    [[noreturn]] void fail_as_whole() const;

    const MappedFile& file_;
    std::string whole_codeset_;
    std::string codeset_;  // with the byte order of "UTF-16" settled
    std::string_view bytes_;
    std::size_t start_ = 0;  // past a byte-order mark
    std::size_t offset_ = 0;
    bool pad_ = false;
    bool line_feeds_ = true;  // whether a block may end after any line feed
    bool checked_ = false;    // whether check has passed, so that UTF-8 needs no more
};

}  // namespace ondrel
