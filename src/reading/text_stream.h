// Text that comes in blocks, and its lines one at a time: an export is read without ever being
// held whole, as bytes or as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reading/codecs.h"
#include "reading/codesets.h"
#include "reading/text.h"

namespace ondrel {

class ByteSource;

// How many bytes of an export are read at a time (more when a character would be cut). A
// value, not a constant: tests and fuzz targets lower it to cut small texts into many blocks.
std::size_t export_block_bytes();
// Sets it; 0 gives back the usual 64 KiB.
void set_export_block_bytes(std::size_t bytes);

// Decoded UTF-8 text, a block at a time.
class TextSource {
public:
    virtual ~TextSource() = default;
    // Appends the next block of text to `out` (perhaps nothing, when a character goes on in
    // the next one); false when there is no more.
    virtual bool next_block(std::string& out) = 0;
};

// A text that is already whole, as one block.
class WholeText : public TextSource {
public:
    explicit WholeText(std::string_view text) : text_(text) {}
    bool next_block(std::string& out) override;

private:
    std::string_view text_;
    bool given_ = false;
};

using FindLineBreak = LineBreak (*)(std::string_view text, std::size_t from, bool text_ends);

// The lines of a source, split where `find_break` says. A line is valid until the next call.
class LineStream {
public:
    explicit LineStream(TextSource& source, FindLineBreak find_break = find_line_end)
        : source_(source), find_break_(find_break) {}
    bool next(TextLine& line);

private:
    TextSource& source_;
    FindLineBreak find_break_;
    std::string window_;       // the text not yet split, from pos_ on
    std::size_t pos_ = 0;      // where the next line starts
    std::size_t scanned_ = 0;  // where the search for its break goes on
    bool source_ended_ = false;
};

// All lines of a short text at once, split where `find_break` says; they point into `text`.
std::vector<TextLine> split_lines(std::string_view text, FindLineBreak find_break = find_line_end);

// The bytes of an export, decoded block by block from a codeset as canonical_codeset names it,
// into buffers that are used again: a character or a shift state that a block cuts carries
// over to the next. A failure is the DecodeError that decoding the whole text at once gives.
class ExportText : public TextSource {
public:
    ExportText(ByteSource& bytes, const std::string& codeset);
    // Decodes everything once, keeping nothing: then the reading need not check UTF-8 again.
    void check();
    // Without check first, each block is checked as it is decoded; a reader that fails for a
    // reason of its own calls check_rest, so that a bad byte further on is still the failure,
    // as with a check first.
    void check_rest();
    // Starts again from the first byte.
    void rewind();
    bool next_block(std::string& out) override;

private:
    // Appends the text of the next block (to nowhere when `out` is null); false at the end.
    bool decode_next(std::string* out);
    // The bytes from offset_ after those pending, read into `to` from `at`, and whether they
    // are the last ones.
    bool read_more(std::string& to, std::size_t at);

    ByteSource& bytes_;
    BlockDecoder decoder_;
    std::size_t unit_bytes_;    // of the codeset's smallest unit, which a NUL character fills
    std::uint64_t first_ = 0;   // of the text's first byte: after a UTF-8 byte-order mark
    std::uint64_t offset_ = 0;  // of the next byte to read
    std::string pending_;       // bytes read that wait for the next block to decode
    std::string block_;
    bool checked_ = false;  // whether check has passed, so that UTF-8 needs no more
    bool through_ = false;  // whether the source has heard that it was read to its end
};

}  // namespace ondrel
