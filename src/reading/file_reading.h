// Reading export files in part, and locating a decoding failure in them, a block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/conversion_error.h"
#include "errors/decode_error.h"
#include "reading/export_file.h"
#include "reading/text_stream.h"

namespace ondrel {

// Reads at most `max_bytes` from the start of a file.
std::string read_file_head(const std::string& path, std::size_t max_bytes);

// The text encoding asked for a comma-separated export: `name` (as --encoding takes it, ""
// for none), `exact` when it was given for this export alone.
struct TextEncoding {
    std::string name;
    bool exact = false;
    // The home region ("DE"), whose printers' legacy encodings a hint names first.
    std::string region = {};
};

// The codeset of a comma-separated export, decided for it alone: the one given for it exactly;
// else its byte-order mark (UTF-8, UTF-16); else UTF-8 for bytes that are valid UTF-8 and not
// plain ASCII (never mangled by an encoding given for every export); else the one given; else
// `system`.
std::string codeset_for_export(ByteSource& bytes, const TextEncoding& given,
                               const std::string& system);
// Whether the whole of the bytes decodes strictly in the codeset.
bool decodes_in(ByteSource& bytes, const std::string& codeset);
// The codeset that a byte-order mark at the start of `head` names, or "".
std::string codeset_of_mark(std::string_view head);

// An encoding other than the `failed` codeset that the bytes may be in, as --encoding takes
// it: "utf-8" for valid UTF-8, else the one the detector finds, else "".
std::string encoding_to_suggest(ByteSource& bytes, const std::string& failed,
                                const std::string& home_region = "");

// Fails naming the file, the line and the column of a NUL character in `text`, if any: a NUL
// in a value would be written into the import.
void refuse_nul(std::string_view text, const std::string& file, std::size_t line);

// Number of the line (from 1) holding byte `offset` of the bytes, lines ending where
// `find_break` says (CR LF, LF or CR unless told otherwise). With a codeset, the lines are
// counted in the text that the bytes before the offset decode to (UTF-16); without, in the
// bytes themselves.
std::size_t line_of_offset(ByteSource& bytes, std::uint64_t offset, const std::string& codeset = {},
                           FindLineBreak find_break = find_line_end);
// What a DecodeError in the bytes is for the user: the failure at the line of its offset, lines
// counted as line_of_offset counts them; a NUL character by its column too.
ConversionError failure_at_offset(ByteSource& bytes, const std::string& path,
                                  const DecodeError& error, const std::string& codeset = {},
                                  FindLineBreak find_break = find_line_end);
// The same for bytes in memory.
std::size_t line_of_offset(std::string_view bytes, std::size_t offset,
                           const std::string& codeset = {});

}  // namespace ondrel
