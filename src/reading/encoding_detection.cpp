#include "reading/encoding_detection.h"

#include <unicode/uchar.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "errors/decode_error.h"
#include "reading/codesets.h"
#include "reading/text.h"
#include "reading/text_stream.h"

namespace ondrel {
namespace {

// The detector reads this much of the start of an export; the decoding check reads it all.
constexpr std::size_t kSampleBytes = std::size_t(1) << 20;
// ICU's confidence (0 to 100) below which a guess is only named, never read unasked. Its
// single-byte guesses of a page of names seldom go above 40.
constexpr int kSureConfidence = 20;
// How much less confident the detector may be of another encoding for the two to be a tie.
constexpr int kNearlyAsLikely = 10;

struct PrinterEncoding {
    const char* detected;  // ICU's name
    const char* name;      // --encoding's
    const char* codeset;   // the decoders'
};
constexpr PrinterEncoding kPrinterEncodings[] = {
    {"ISO-8859-1", "windows-1252", "CP1252"},
    {"windows-1252", "windows-1252", "CP1252"},
    {"ISO-8859-2", "iso-8859-2", "ISO-8859-2"},
    {"windows-1250", "windows-1250", "CP1250"},
    {"ISO-8859-5", "iso-8859-5", "ISO-8859-5"},
    {"windows-1251", "windows-1251", "CP1251"},
    {"ISO-8859-6", "iso-8859-6", "ISO-8859-6"},
    {"windows-1256", "windows-1256", "CP1256"},
    {"ISO-8859-7", "iso-8859-7", "ISO-8859-7"},
    {"windows-1253", "windows-1253", "CP1253"},
    {"ISO-8859-8", "iso-8859-8", "ISO-8859-8"},
    {"windows-1255", "windows-1255", "CP1255"},
    {"ISO-8859-9", "iso-8859-9", "ISO-8859-9"},
    {"windows-1254", "windows-1254", "CP1254"},
    {"Shift_JIS", "shift_jis", "CP932"},
    {"EUC-JP", "euc-jp", "EUC-JP"},
    {"ISO-2022-JP", "iso-2022-jp", "ISO-2022-JP"},
    {"GB18030", "gbk", "GBK"},
    {"Big5", "big5", "BIG5"},
    {"EUC-KR", "euc-kr", "EUC-KR"},
};

const PrinterEncoding* printer_encoding(std::string_view detected) {
    for (const PrinterEncoding& encoding : kPrinterEncodings) {
        if (detected == encoding.detected) return &encoding;
    }
    return nullptr;
}

struct Guess {
    const PrinterEncoding* encoding;
    int confidence;
};

// ICU's guesses among the printers' encodings, best first.
std::vector<Guess> detector_guesses(std::string_view sample) {
    std::vector<Guess> guesses;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status),
                                                                            ucsdet_close);
    if (U_FAILURE(status)) return guesses;
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) return guesses;
    for (int32_t i = 0; i < count; ++i) {
        const char* detected = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status)) break;
        if (const PrinterEncoding* encoding = printer_encoding(detected)) {
            guesses.push_back({encoding, confidence});
        }
    }
    return guesses;
}

// Text of names, numbers and addresses: no control character but line ends and tabs, and no
// symbol, which is what the letters of another encoding mostly turn into ("£ukasz" for
// "Łukasz", "©" for "Š").
bool is_plausible(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_code_point(text, pos);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
            continue;
        }
        const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
        const std::uint32_t mask = U_MASK(category);
        if (mask & (U_GC_C_MASK | U_GC_S_MASK)) return false;
    }
    return true;
}

// The text the whole export decodes to, strictly, in the codeset, as a digest; nothing when it
// does not decode or is not plausible text. Two encodings that read an export alike are no
// choice between them.
std::optional<std::uint64_t> plausible_reading(ByteSource& bytes, const char* codeset) {
    if (!can_decode(codeset)) return std::nullopt;
    try {
        ExportText text(bytes, codeset);
        std::uint64_t digest = 0xcbf29ce484222325u;
        std::string block;
        while (text.next_block(block)) {
            if (!is_plausible(block)) return std::nullopt;
            for (const char c : block) {
                digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
            }
            block.clear();
        }
        return digest;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<FoundEncoding> found_encoding(ByteSource& bytes) {
    std::string sample(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kSampleBytes)), '\0');
    bytes.read(0, sample.data(), sample.size());
    const std::vector<Guess> guesses = detector_guesses(sample);
    // A likelier encoding that this system cannot decode leaves the others a guess.
    const PrinterEncoding* undecodable = nullptr;
    for (std::size_t i = 0; i < guesses.size(); ++i) {
        const Guess& guess = guesses[i];
        if (!can_decode(guess.encoding->codeset)) {
            if (!undecodable) undecodable = guess.encoding;
            continue;
        }
        const std::optional<std::uint64_t> reading =
            plausible_reading(bytes, guess.encoding->codeset);
        if (!reading) continue;
        if (undecodable) return FoundEncoding{undecodable->name, undecodable->codeset, false};
        FoundEncoding found{guess.encoding->name, guess.encoding->codeset, false};
        found.sure = guess.confidence >= kSureConfidence;
        // Another encoding the detector thinks nearly as likely, that reads the export as
        // well but otherwise, makes it a guess between them.
        for (std::size_t j = i + 1; j < guesses.size() && found.sure; ++j) {
            const Guess& other = guesses[j];
            if (other.confidence + kNearlyAsLikely < guess.confidence) break;
            const auto other_reading = plausible_reading(bytes, other.encoding->codeset);
            if (other_reading && *other_reading != *reading) found.sure = false;
        }
        return found;
    }
    if (undecodable) return FoundEncoding{undecodable->name, undecodable->codeset, false};
    return std::nullopt;
}

bool reads_as_text(ByteSource& bytes, const std::string& codeset) {
    return plausible_reading(bytes, codeset.c_str()).has_value();
}

std::vector<std::string> printer_encoding_names() {
    std::vector<std::string> names;
    for (const PrinterEncoding& encoding : kPrinterEncodings) {
        if (std::find(names.begin(), names.end(), encoding.name) == names.end()) {
            names.emplace_back(encoding.name);
        }
    }
    return names;
}

bool holds_iso2022_escape(ByteSource& bytes) {
    constexpr std::size_t kBlock = std::size_t(1) << 16;
    std::string block;
    for (std::uint64_t at = 0; at < bytes.size(); at += kBlock) {
        // One byte more, so that an escape cut between two blocks is found.
        const auto size =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlock + 1, bytes.size() - at));
        block.resize(size);
        bytes.read(at, block.data(), size);
        if (block.find("\x1B$") != std::string::npos) return true;
    }
    return false;
}

}  // namespace ondrel
