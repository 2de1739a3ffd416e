/*
 * Builds DecodeError messages. A message that quotes its offset is kept as the text before and
 * after the number, so that shifted can rebuild it around a moved offset.
 */
#include "errors/decode_error.h"

#include <cstdio>

namespace ondrel {

DecodeError::DecodeError(std::string before, std::size_t at, std::string after)
    : std::runtime_error(before + std::to_string(at) + after),
      offset(at),
      quotes_offset_(true),
      before_(std::move(before)),
      after_(std::move(after)) {}

DecodeError DecodeError::shifted(std::size_t bytes) const {
    // A message that does not quote its offset keeps its text word for word, and only the offset
    // field moves.
    DecodeError moved = quotes_offset_ ? DecodeError(before_, offset + bytes, after_)
                                       : DecodeError(offset + bytes, what());
    moved.nul_character_ = nul_character_;
    return moved;
}

DecodeError invalid_byte(std::string_view bytes, std::size_t offset, const std::string& encoding) {
    char hex[8];
    // The cast keeps a byte such as 0x81 from being sign-extended when char is signed, so it
    // prints as "0x81".
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[offset]));
    return DecodeError(std::string("byte ") + hex + " at offset ", offset,
                       " is not valid " + encoding);
}

DecodeError nul_character(std::size_t offset) {
    DecodeError error("NUL character at offset ", offset, "");
    error.nul_character_ = true;
    return error;
}

}  // namespace ondrel
