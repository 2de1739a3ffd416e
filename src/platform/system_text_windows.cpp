#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "decode_error.h"
#include "system_text.h"
#include "wide_text.h"

namespace ondrel {
namespace {

// The code pages of names that iconv users know.
struct NamedCodePage {
    const char* name;
    UINT code_page;
};
constexpr NamedCodePage kNamedCodePages[] = {
    {"ISO-8859-1", 28591}, {"LATIN1", 28591},      {"ISO-8859-2", 28592}, {"ISO-8859-5", 28595},
    {"ISO-8859-7", 28597}, {"ISO-8859-15", 28605}, {"LATIN-9", 28605},    {"KOI8-R", 20866},
    {"EUC-JP", 20932},     {"EUC-KR", 51949},      {"GBK", 936},          {"BIG5", 950},
    {"GB2312", 936},       {"EUC-CN", 936},        {"IBM850", 850},       {"IBM437", 437},
    {"ISO-8859-3", 28593}, {"ISO-8859-4", 28594},  {"ISO-8859-9", 28599}, {"KOI8-U", 21866},
    {"LATIN2", 28592},     {"MACINTOSH", 10000},
};

// "CP932", "windows-1251" and the names above name code pages; 0 for any other name.
UINT code_page_of(const std::string& name) {
    for (const NamedCodePage& named : kNamedCodePages) {
        if (_stricmp(name.c_str(), named.name) == 0) return named.code_page;
    }
    for (const std::string_view prefix : {"CP", "WINDOWS-"}) {
        if (name.size() > prefix.size() &&
            _strnicmp(name.c_str(), prefix.data(), prefix.size()) == 0) {
            char* end = nullptr;
            const unsigned long number = std::strtoul(name.c_str() + prefix.size(), &end, 10);
            if (*end == '\0') return static_cast<UINT>(number);
        }
    }
    return 0;
}

bool decodes(UINT code_page, std::string_view bytes) {
    return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                               static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// The offset of the first character that the code page refuses, found one character at a
// time (a lead byte of a double-byte code page takes its trail byte with it).
std::size_t first_bad_offset(UINT code_page, std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const bool lead = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[pos]));
        const std::size_t length = lead && pos + 1 < bytes.size() ? 2 : 1;
        if (!decodes(code_page, bytes.substr(pos, length))) return pos;
        pos += length;
    }
    return 0;
}

}  // namespace

std::string system_codeset() {
    return "CP" + std::to_string(GetACP());
}

bool system_has_codec(const std::string& name) {
    const UINT code_page = code_page_of(name);
    return code_page != 0 && IsValidCodePage(code_page);
}

std::string decode_with_system_codec(std::string_view bytes, const std::string& name) {
    if (!system_has_codec(name)) {
        throw DecodeError(0, "the text encoding " + name + " is not supported");
    }
    const UINT code_page = code_page_of(name);
    if (bytes.empty()) return {};
    const int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) throw invalid_byte(bytes, first_bad_offset(code_page, bytes), name);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), wide.data(), length);
    return utf8_from_wide(wide);
}

}  // namespace ondrel
