#include "matching/name_key.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

#include "reading/text.h"

namespace ondrel {
namespace {

using NormalizerGetter = const icu::Normalizer2* (*)(UErrorCode&);

// The text under one of ICU's normalizations. Text reaches here decoded, so valid; should ICU
// refuse it all the same, the text as it is still compares exactly.
std::string normalized(std::string_view text, NormalizerGetter get) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = get(status);
    if (U_FAILURE(status)) return std::string(text);
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())),
                              sink, nullptr, status);
    return U_FAILURE(status) ? std::string(text) : result;
}

// Each run of white space one space, none at the ends.
std::string collapse_white_space(std::string_view text) {
    std::string collapsed;
    collapsed.reserve(text.size());
    bool space = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t c = next_code_point(text, pos);
        if (is_white_space(c)) {
            space = !collapsed.empty();
            continue;
        }
        if (space) collapsed += ' ';
        space = false;
        collapsed.append(text.substr(at, pos - at));
    }
    return collapsed;
}

}  // namespace

std::string folded_text(std::string_view text) {
    // No name or address is this long: a hostile value is compared as it is, without the
    // copies that normalizing it would cost.
    constexpr std::size_t kLongestFolded = 4096;
    if (text.size() > kLongestFolded) return std::string(text);
    if (!is_ascii(text)) {
        return collapse_white_space(normalized(text, icu::Normalizer2::getNFKCCasefoldInstance));
    }
    // NFKC leaves ASCII as it is, and its case folding is that of A to Z.
    return ascii_lower(collapse_white_space(text));
}

std::string folded_case(std::string_view text) {
    return normalized(text, icu::Normalizer2::getNFKCCasefoldInstance);
}

std::string nfkc(std::string_view text) {
    if (is_ascii(text)) return std::string(text);
    return normalized(text, icu::Normalizer2::getNFKCInstance);
}

std::string words_in_any_order(std::string_view folded) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= folded.size(); ++pos) {
        if (pos < folded.size() && folded[pos] != ' ' && folded[pos] != ',') continue;
        if (pos > start) words.push_back(folded.substr(start, pos - start));
        start = pos + 1;
    }
    std::sort(words.begin(), words.end());
    std::string joined;
    for (const std::string_view word : words) {
        if (!joined.empty()) joined += ' ';
        joined.append(word);
    }
    return joined;
}

bool is_letter(char32_t code_point) {
    return u_isalpha(static_cast<UChar32>(code_point));
}

NameCase name_case(std::string_view name) {
    bool upper = false;
    bool lower = false;
    for (std::size_t pos = 0; pos < name.size();) {
        const auto c = static_cast<UChar32>(next_code_point(name, pos));
        upper = upper || u_isupper(c) || u_istitle(c);
        lower = lower || u_islower(c);
    }
    if (upper && lower) return NameCase::mixed;
    return upper || lower ? NameCase::one_case : NameCase::no_letters;
}

}  // namespace ondrel
