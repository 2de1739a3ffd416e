// The one way a conversion ends on something unexpected: a description a user can act on,
// naming the file, the line or record and what is wrong.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace ondrel {

class ConversionError : public std::exception {
public:
    // A description that is complete as it stands ("<file>: cannot open the file: ...").
    explicit ConversionError(std::string description);
    // "line <n>: <reason>", in a file that the caller names with in_file.
    ConversionError(std::size_t line, std::string reason);
    // "<file>: line <n>: <reason>"
    ConversionError(std::string file, std::size_t line, std::string reason);

    // A byte that the export's text encoding does not allow; `other_encoding` names one that
    // the bytes may be in instead, or is empty when there is none to suggest.
    static ConversionError decoding_failure(std::string file, std::size_t line, std::string reason,
                                            std::string other_encoding);
    bool is_decoding_failure() const { return decoding_; }
    const std::string& other_encoding() const { return other_encoding_; }

    // The same failure with `note` after its reason, and no longer a decoding failure: the note
    // says more than an encoding hint would. Only an error with a line takes a note.
    ConversionError with_note(const std::string& note) const;
    bool has_line() const { return line_ != 0; }

    // The same error in `file`, unless it already names one.
    ConversionError in_file(const std::string& file) const;
    const char* what() const noexcept override { return description_.c_str(); }

private:
    std::string file_;
    std::size_t line_ = 0;
    std::string reason_;
    std::string description_;
    bool decoding_ = false;
    std::string other_encoding_;
};

// Fails for an export whose values, lines or records pass what the compact stores hold (4 GiB).
[[noreturn]] void export_too_large(std::size_t line);

// The text in double quotes, for messages.
std::string in_quotes(std::string_view text);

}  // namespace ondrel
