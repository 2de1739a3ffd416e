#include "reading/codesets.h"

#include <span>

#include "errors/decode_error.h"
#include "platform/system_text.h"
#include "reading/codecs.h"
#include "reading/text.h"

namespace ondrel {
namespace {

bool is_one_of(std::string_view name, std::span<const char* const> names) {
    for (const char* known : names) {
        if (equals_ignoring_ascii_case(name, known)) return true;
    }
    return false;
}

// A codeset that turns "\" into "¥" and "~" into "‾" while reading double-byte Japanese is
// Shift_JIS, whatever it is called: exports from Japanese systems are code page 932, which
// keeps both characters.
bool behaves_as_shift_jis(const std::string& name) {
    static constexpr const char* kShiftJis[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "WINDOWS-31J",
                                                "MS_KANJI"};
    if (is_one_of(name, kShiftJis)) return true;
    if (!system_has_codec(name)) return false;
    try {
        return decode_with_system_codec("\x5C\x7E\x82\xA0", name) == "\u00A5\u203E\u3042";
    } catch (const DecodeError&) {
        return false;
    }
}

}  // namespace

std::string system_encoding_name() {
    static const std::string name = [] {
        const std::string codeset = system_codeset();
        // Plain ASCII (the C locale) reads as UTF-8, which contains it.
        std::string name = canonical_codeset(codeset);
        if (name.empty() || name == "ASCII") return std::string("UTF-8");
        return name;
    }();
    return name;
}

std::string decode_with_codeset(std::string_view bytes, const std::string& name) {
    if (const Codec* codec = built_in_codec(name)) {
        std::string out;
        codec->append(out, bytes);
        return out;
    }
    return decode_with_system_codec(bytes, name);
}

std::string canonical_codeset(std::string_view name) {
    // "//IGNORE" and "//TRANSLIT" would skip or replace what is not valid: decoding stays
    // strict, so the codeset alone counts.
    name = name.substr(0, name.find("//"));
    if (name.empty()) return std::string(name);
    for (const Codec& codec : built_in_codecs()) {
        if (is_one_of(name, codec.aliases)) return codec.name;
    }
    if (behaves_as_shift_jis(std::string(name))) return "CP932";
    return std::string(name);
}

bool can_decode(const std::string& name) {
    return is_built_in_codeset(name) || system_has_codec(name);
}

bool is_built_in_codeset(const std::string& name) {
    return built_in_codec(name) != nullptr;
}

}  // namespace ondrel
