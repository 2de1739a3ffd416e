// A byte sequence that a text encoding does not allow: what strict decoding raises, in the
// core and in the system's converters alike.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ondrel {

// A decoding failure at a byte offset of the input.
class DecodeError : public std::runtime_error {
public:
    DecodeError(std::size_t offset, const std::string& what)
        : std::runtime_error(what), offset(offset) {}
    std::size_t offset;
};

// "byte 0x81 at offset 11 is not valid <encoding>"
DecodeError invalid_byte(std::string_view bytes, std::size_t offset, const std::string& encoding);

}  // namespace ondrel
