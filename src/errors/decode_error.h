// A byte sequence that a text encoding does not allow: what strict decoding raises, in the
// core and in the system's converters alike.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

// A decoding failure at a byte offset of the input. A message that quotes the offset keeps
// the text around it, so that a failure found in one block of a text can be told as the
// whole text's (`shifted`).
class DecodeError : public std::runtime_error {
public:
    // A message that does not quote the offset.
    DecodeError(std::size_t offset, const std::string& what)
        : std::runtime_error(what), offset(offset) {}
    // "<before><offset><after>".
    DecodeError(std::string before, std::size_t offset, std::string after);

    // The same failure in a text that starts `bytes` earlier.
    DecodeError shifted(std::size_t bytes) const;
    // Whether the failure is a NUL character rather than bytes the encoding does not allow.
    bool is_nul_character() const { return nul_character_; }

    std::size_t offset;

private:
    friend DecodeError nul_character(std::size_t offset);

    bool nul_character_ = false;
    bool quotes_offset_ = false;
    std::string before_;
    std::string after_;
};

// "byte 0x81 at offset 11 is not valid <encoding>"
DecodeError invalid_byte(std::string_view bytes, std::size_t offset, const std::string& encoding);
// "NUL character at offset 11": no export's text holds one, and a reading that waited for the
// line it is on to end could wait for ever (a file of zeros).
DecodeError nul_character(std::size_t offset);

}  // namespace ondrel
