/*
 * Converts between UTF-8 and the UTF-16 of the Windows API in two passes: each call first asks for
 * the output length with no buffer, then fills a string of exactly that size. Error text comes
 * from FormatMessageW, goes through the same conversion and is trimmed.
 */
#include <windows.h>

#include "platform/wide_text.h"

namespace ondrel {

std::wstring wide_from_utf8(std::string_view text) {
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    // The input size is passed explicitly, so the length counts no terminating NUL and the string
    // holds only the converted characters.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string utf8_from_wide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                        nullptr, nullptr);
    return utf8;
}

std::string system_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A zero length means the system has no text for the code, so the number itself is reported
    // instead.
    std::string text = length ? utf8_from_wide(std::wstring_view(buffer, length))
                              : "error " + std::to_string(code);
    if (buffer) LocalFree(buffer);
    // Trailing line ends, spaces and dots are trimmed so the text can sit inside a longer
    // sentence.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace ondrel
