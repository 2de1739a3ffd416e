#include "decode_error.h"

#include <cstdio>

namespace ondrel {

DecodeError invalid_byte(std::string_view bytes, std::size_t offset, const std::string& encoding) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[offset]));
    return DecodeError(offset, std::string("byte ") + hex + " at offset " + std::to_string(offset) +
                                   " is not valid " + encoding);
}

}  // namespace ondrel
