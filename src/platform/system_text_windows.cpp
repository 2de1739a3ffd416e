#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "errors/decode_error.h"
#include "platform/system_text.h"
#include "platform/wide_text.h"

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
    {"LATIN2", 28592},     {"MACINTOSH", 10000},   {"ISO-8859-6", 28596}, {"ISO-8859-8", 28598},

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

// The code pages that keep a shift state across characters: ISO-2022 Japanese and Korean,
// and UTF-7.
bool keeps_shift_state(UINT code_page) {
    return (code_page >= 50220 && code_page <= 50229) || code_page == 65000;
}

// How much of `bytes`, a piece of text that starts at a character in the initial shift
// state or at an escape sequence, decodes on its own: whole characters, and for a code page
// with a shift state, up to the last escape sequence, which sets the state anew.
std::size_t whole_part(UINT code_page, std::string_view bytes) {
    if (keeps_shift_state(code_page)) {
        const std::size_t escape = bytes.rfind('\x1B');
        if (escape == std::string_view::npos) return bytes.size();
        if (escape > 0) return escape;
        const bool to_ascii = bytes.starts_with("\x1B(B") || bytes.starts_with("\x1B(J");
        return to_ascii ? bytes.size() : 0;
    }
    CPINFO info;
    if (!::GetCPInfo(code_page, &info) || info.MaxCharSize <= 1) return bytes.size();
    if (info.MaxCharSize == 2) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const bool lead = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[pos]));
            if (lead && pos + 1 == bytes.size()) break;
            pos += lead ? 2 : 1;
        }
        return pos;
    }
    // Longer sequences (GB 18030, UTF-8 by number): a line feed ends every one.
    const std::size_t line_feed = bytes.rfind('\n');
    return line_feed == std::string_view::npos ? 0 : line_feed + 1;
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

struct SystemDecoder::State {
    UINT code_page = 0;
};

SystemDecoder::SystemDecoder(const std::string& name)
    : name_(name), state_(std::make_unique<State>()) {
    if (!system_has_codec(name)) {
        throw DecodeError(0, "the text encoding " + name + " is not supported");
    }
    state_->code_page = code_page_of(name);
}

SystemDecoder::~SystemDecoder() = default;

std::size_t SystemDecoder::decode(std::string_view bytes, bool last, std::string* out) {
    const std::size_t length = last ? bytes.size() : whole_part(state_->code_page, bytes);
    const std::string text = decode_with_system_codec(bytes.substr(0, length), name_);
    if (out) out->append(text);
    return length;
}

}  // namespace ondrel
