// UTF-8 and the UTF-16 of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace ondrel {

std::wstring wide_from_utf8(std::string_view text);
std::string utf8_from_wide(std::wstring_view text);
// The system's description of an error code of GetLastError, in UTF-8.
std::string system_error_text(unsigned long code);

}  // namespace ondrel
