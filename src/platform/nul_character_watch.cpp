#include <string_view>

#include "platform/files.h"

namespace ondrel {

bool NulCharacterWatch::seen_in(std::string_view block) {
    // A UTF-32 character is four bytes: any eight zeros in a row hold one whole.
    constexpr std::size_t kZerosOfANul = 8;
    for (const char byte : block) {
        zeros_ = byte == '\0' ? zeros_ + 1 : 0;
        if (zeros_ >= kZerosOfANul) return true;
    }
    return false;
}

}  // namespace ondrel
