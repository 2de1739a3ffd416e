// Reading export files whole or in part, and locating a decoding failure in them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "conversion_error.h"
#include "decode_error.h"
#include "text_stream.h"

namespace ondrel {

// Reads at most `max_bytes` from the start of a file.
std::string read_file_head(const std::string& path, std::size_t max_bytes);

enum class Encoding { windows1252, utf8, system_default };

// The reading of an export's text (`file`, at `path`). A decoding failure is a
// ConversionError naming the file, the line and the byte offset, and for the system's default
// encoding an encoding to suggest; it comes before any other failure of the reading, and with
// `check_first` (for a reading that traces what it reads) before anything is read at all.
// `codeset` (when given) replaces the system's default encoding.
class ExportReading {
public:
    // What a DecodeError becomes, for a reader that counts its lines its own way.
    using Failure = std::function<ConversionError(const DecodeError&)>;

    ExportReading(const MappedFile& file, const std::string& path, Encoding encoding,
                  const std::string& codeset = {}, bool check_first = true);
    // The text in `codeset`, as ExportText reads it, failing with `failure`.
    ExportReading(const MappedFile& file, const std::string& codeset, bool pad_odd_size,
                  bool check_first, Failure failure);

    // The codeset the text is read in.
    const std::string& codeset() const { return codeset_; }
    ExportText& text() { return text_; }

    // Runs `read(text())`; its failures and those of the decoding come out as described above.
    template <typename Read>
    auto run(Read read) {
        try {
            try {
                return read(text_);
            } catch (const ConversionError&) {
                text_.check_rest();
                throw;
            }
        } catch (const DecodeError& error) {
            throw failure_(error);
        }
    }

private:
    void check_if(bool check_first);

    std::string codeset_;
    ExportText text_;
    Failure failure_;
};

// The codeset of a comma-separated export: the one `given`; else, on a system whose encoding
// is not UTF-8, UTF-8 for bytes that are valid UTF-8 and not plain ASCII; else `system`.
std::string codeset_for_export(std::string_view bytes, const std::string& given,
                               const std::string& system);

// An encoding other than the `failed` codeset that the bytes may be in, as --encoding takes
// it: "utf-8" for valid UTF-8, else "windows-1252", else "" when that one failed.
std::string encoding_to_suggest(std::string_view bytes, const std::string& failed);

// Fails naming the file, the line and the column of a NUL character in `text`, if any: a NUL
// in a value would be written into the import.
void refuse_nul(std::string_view text, const std::string& file, std::size_t line);

// Number of the line (from 1) holding byte `offset`, lines ending at CR LF, LF or CR.
std::size_t line_of_offset(std::string_view bytes, std::size_t offset);
// The same for UTF-16 text in `codeset` ("UTF-16", "UTF-16LE", "UTF-16BE"): the lines are
// counted in what the bytes before the offset say.
std::size_t line_of_utf16_offset(std::string_view bytes, std::size_t offset,
                                 const std::string& codeset);

}  // namespace ondrel
