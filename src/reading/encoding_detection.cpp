#include "reading/encoding_detection.h"

#include <unicode/uchar.h>
#include <unicode/ucsdet.h>
#include <unicode/uscript.h>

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

// The detector reads this much of the start of an export; the readings read it all.
constexpr std::size_t kSampleBytes = std::size_t(1) << 20;
// ICU's confidence (0 to 100) below which a guess outside the home region's family is only
// named, never read unasked. Its single-byte guesses of a page of names seldom go above 40.
constexpr int kSureConfidence = 20;
// How much less confident the detector may be of another encoding for the two to be a tie, and
// of the home region's family than of the best reading for the family to be taken.
constexpr int kNearlyAsLikely = 10;
// How much likelier the detector must find another reading of other text than the home
// region's family's for the family's to be a guess (a Czech export in a German office).
constexpr int kFarLikelier = 20;
// An export whose text outside ASCII is on fewer lines is too short to be sure of.
constexpr std::size_t kSureLines = 2;

struct PrinterEncoding {
    const char* detected;  // ICU's name, nullptr for one its detector does not tell
    const char* name;      // --encoding's
    const char* codeset;   // the decoders'
};
// In the order menus show them; each codeset's first entry names it.
constexpr PrinterEncoding kPrinterEncodings[] = {
    {"windows-1252", "windows-1252", "CP1252"},
    {"ISO-8859-1", "windows-1252", "CP1252"},  // read as its superset
    {nullptr, "iso-8859-15", "ISO-8859-15"},
    {"windows-1250", "windows-1250", "CP1250"},
    {"ISO-8859-2", "iso-8859-2", "ISO-8859-2"},
    {"windows-1251", "windows-1251", "CP1251"},
    {"KOI8-R", "koi8-r", "KOI8-R"},
    {nullptr, "koi8-u", "KOI8-U"},
    {"ISO-8859-5", "iso-8859-5", "ISO-8859-5"},
    {"ISO-8859-6", "iso-8859-6", "ISO-8859-6"},
    {"windows-1256", "windows-1256", "CP1256"},
    {"windows-1253", "windows-1253", "CP1253"},
    {"ISO-8859-7", "iso-8859-7", "ISO-8859-7"},
    {"ISO-8859-8", "iso-8859-8", "ISO-8859-8"},
    {"windows-1255", "windows-1255", "CP1255"},
    {"windows-1254", "windows-1254", "CP1254"},
    {"ISO-8859-9", "iso-8859-9", "ISO-8859-9"},
    {"Shift_JIS", "shift_jis", "CP932"},
    {"EUC-JP", "euc-jp", "EUC-JP"},
    {"ISO-2022-JP", "iso-2022-jp", "ISO-2022-JP"},
    {"GB18030", "gbk", "GBK"},
    {"Big5", "big5", "BIG5"},
    {"EUC-KR", "euc-kr", "EUC-KR"},
};

// The legacy encodings the printers of a region write, the likelier first.
struct RegionFamily {
    const char* regions;  // ISO 3166 codes, each followed by a blank
    const char* codesets[3];
    // Its text is Latin letters with a few others among them, not words of letters outside
    // ASCII ("Ïåòðîâ" is Cyrillic read as Latin).
    bool latin;
};
constexpr RegionFamily kFamilies[] = {
    {"DE AT CH LI LU FR BE MC ES AD IT SM PT NL DK NO SE FI IS IE GB US CA AU NZ ",
     {"CP1252", "ISO-8859-15", nullptr},
     true},
    {"PL CZ SK HU SI HR RO BA ", {"CP1250", "ISO-8859-2", nullptr}, true},
    {"RU UA BG BY RS MK KZ ", {"CP1251", "KOI8-R", "KOI8-U"}, false},
    {"GR CY ", {"CP1253", "ISO-8859-7", nullptr}, false},
    {"TR ", {"CP1254", "ISO-8859-9", nullptr}, true},
    {"JP ", {"CP932", "EUC-JP", nullptr}, false},
    {"CN SG ", {"GBK", nullptr, nullptr}, false},
    {"TW HK MO ", {"BIG5", nullptr, nullptr}, false},
    {"KR ", {"EUC-KR", nullptr, nullptr}, false},
};

const RegionFamily* family_of_region(const std::string& region) {
    if (region.size() != 2) return nullptr;
    for (const RegionFamily& family : kFamilies) {
        if (std::string_view(family.regions).find(region + " ") != std::string_view::npos) {
            return &family;
        }
    }
    return nullptr;
}

// The place of a codeset in the region's family, -1 outside it.
int place_in_family(const RegionFamily* family, std::string_view codeset) {
    if (!family) return -1;
    for (int i = 0; i < 3 && family->codesets[i]; ++i) {
        if (codeset == family->codesets[i]) return i;
    }
    return -1;
}

const PrinterEncoding* printer_encoding(std::string_view detected) {
    for (const PrinterEncoding& encoding : kPrinterEncodings) {
        if (encoding.detected && detected == encoding.detected) return &encoding;
    }
    return nullptr;
}

// ICU's confidence of each printer's encoding it tells (0 for those it does not), by codeset.
std::vector<std::pair<const PrinterEncoding*, int>> detector_confidences(std::string_view sample) {
    std::vector<std::pair<const PrinterEncoding*, int>> confidences;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status),
                                                                            ucsdet_close);
    if (U_FAILURE(status)) return confidences;
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status)) return confidences;
    for (int32_t i = 0; i < count; ++i) {
        const char* detected = ucsdet_getName(matches[i], &status);
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        if (U_FAILURE(status)) break;
        if (const PrinterEncoding* encoding = printer_encoding(detected)) {
            confidences.emplace_back(encoding, confidence);
        }
    }
    return confidences;
}

// Characters that names, companies and addresses hold, though not letters or ASCII: the euro,
// quotes and dashes of typed text, and the punctuation, spaces and digits of CJK text.
bool is_usual(char32_t c) {
    switch (c) {
        case 0x20AC:  // €
        case 0x2019:  // ’
        case 0x2018:  // ‘
        case 0x00AB:  // «
        case 0x00BB:  // »
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x201E:  // „
        case 0x00A0:  // no-break space
            return true;
        default:
            return (c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF);
    }
}

// What one encoding reads the whole export into.
struct Reading {
    const PrinterEncoding* encoding = nullptr;
    int confidence = 0;      // the detector's, of this text: encodings that read it alike are one
    int own_confidence = 0;  // the detector's, of this encoding
    int family = -1;         // its place in the home region's family
    bool viable = false;     // decoded strictly, with no control character but line ends and tabs
    // Characters a name or company seldom holds ("¤ © ® ¶ ³ “ †"), which the letters of another
    // encoding mostly turn into ("£ukasz" for "Łukasz").
    std::size_t rare = 0;
    // A small letter before a capital ("иВАН" for "Иван" in the wrong Cyrillic encoding),
    // letters of two scripts in one word (Korean syllables beside Chinese characters, which
    // Japanese bytes read in Korean give), or three Latin letters outside ASCII in a row.
    std::size_t case_breaks = 0;
    std::size_t letters = 0;  // outside ASCII
    std::size_t lines = 0;    // lines holding text outside ASCII
    std::size_t words = 0;    // runs of three letters or more outside ASCII
    std::size_t pairs = 0;    // runs of two or more (a Chinese name is two or three)
    std::uint64_t digest = 0;

    bool plausible() const { return viable && rare == 0; }
};

// Where a reading is within its text, from block to block.
struct ReadingPlace {
    bool line_counted = false;
    bool after_lower = false;
    std::size_t run = 0;                        // letters outside ASCII in a row
    std::size_t latin_run = 0;                  // of them, Latin ones
    UScriptCode script = USCRIPT_INVALID_CODE;  // of the letter before, in a word
};

bool is_japanese(UScriptCode script) {
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
}

// Two letters side by side in a word whose scripts do not go together.
bool breaks_script(UScriptCode before, UScriptCode now) {
    if (before == USCRIPT_INVALID_CODE || before == now) return false;
    if (before == USCRIPT_COMMON || now == USCRIPT_COMMON || before == USCRIPT_INHERITED ||
        now == USCRIPT_INHERITED) {
        return false;
    }
    return !(is_japanese(before) && is_japanese(now));
}

void read_text(std::string_view text, Reading& reading, ReadingPlace& place) {
    bool& line_counted = place.line_counted;
    bool& after_lower = place.after_lower;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_code_point(text, pos);
        if (c == '\n') line_counted = false;
        const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
        const std::uint32_t mask = U_MASK(category);
        const bool letter = (mask & U_GC_L_MASK) != 0;
        if (letter && after_lower && (mask & (U_GC_LU_MASK | U_GC_LT_MASK))) ++reading.case_breaks;
        after_lower = letter && (mask & U_GC_LL_MASK);
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script =
            letter ? uscript_getScript(static_cast<UChar32>(c), &status) : USCRIPT_INVALID_CODE;
        if (letter && breaks_script(place.script, script)) ++reading.case_breaks;
        place.script = script;
        // Latin names are mostly ASCII letters: "Ïåòðîâ" is another script read as Latin.
        place.latin_run = letter && c >= 0x80 && script == USCRIPT_LATIN ? place.latin_run + 1 : 0;
        if (place.latin_run == 3) ++reading.case_breaks;
        place.run = letter && c >= 0x80 ? place.run + 1 : 0;
        if (place.run == 2) ++reading.pairs;
        if (place.run == 3) ++reading.words;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') reading.viable = false;
            continue;
        }
        if (!line_counted) {
            ++reading.lines;
            line_counted = true;
        }
        if (mask & U_GC_CC_MASK) {
            reading.viable = false;
        } else if (c == 0x02BC || c == 0x02BD) {
            // Apostrophes as older tables of ISO-8859-7 have them (Wine's), no letters.
        } else if (letter || (mask & U_GC_M_MASK)) {
            ++reading.letters;
        } else if (!is_usual(c) && !(mask & U_GC_ZS_MASK)) {
            ++reading.rare;
        }
    }
}

// The export read whole in the encoding.
Reading reading_in(ByteSource& bytes, const PrinterEncoding& encoding) {
    Reading reading;
    reading.encoding = &encoding;
    if (!can_decode(encoding.codeset)) return reading;
    try {
        ExportText text(bytes, encoding.codeset);
        reading.viable = true;
        reading.digest = 0xcbf29ce484222325u;
        ReadingPlace place;
        std::string block;
        while (reading.viable && text.next_block(block)) {
            read_text(block, reading, place);
            for (const char c : block) {
                reading.digest = (reading.digest ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
            }
            block.clear();
        }
    } catch (const DecodeError&) {
        reading.viable = false;
    }
    return reading;
}

// Two encodings of one family (windows-1253 and ISO-8859-7), which the detector does not tell
// apart: of their readings, the one of more letters is the likelier.
bool are_siblings(const Reading& a, const Reading& b) {
    for (const RegionFamily& family : kFamilies) {
        if (place_in_family(&family, a.encoding->codeset) >= 0 &&
            place_in_family(&family, b.encoding->codeset) >= 0) {
            return true;
        }
    }
    return false;
}

// Whether `a` reads the export better than `b`: fewer rare characters, then the home region's
// family (when the detector finds it nearly as likely as the best), then fewer case breaks,
// then, of siblings, more letters and the family's order, else the detector's confidence, then
// the list's order.
bool reads_better(const Reading& a, const Reading& b, bool family_counts) {
    if (a.rare != b.rare) return a.rare < b.rare;
    if (family_counts && (a.family >= 0) != (b.family >= 0)) return a.family >= 0;
    if (a.case_breaks != b.case_breaks) return a.case_breaks < b.case_breaks;
    if (are_siblings(a, b)) {
        if (a.letters != b.letters) return a.letters > b.letters;
    } else if (a.confidence != b.confidence) {
        return a.confidence > b.confidence;
    }
    if (a.own_confidence != b.own_confidence) return a.own_confidence > b.own_confidence;
    return a.encoding < b.encoding;
}

}  // namespace

std::optional<FoundEncoding> found_encoding(ByteSource& bytes, const std::string& home_region) {
    std::string sample(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kSampleBytes)), '\0');
    bytes.read(0, sample.data(), sample.size());
    const auto confidences = detector_confidences(sample);
    const RegionFamily* family = family_of_region(home_region);
    // Each codeset read once, with the best confidence the detector has for it.
    std::vector<Reading> readings;
    const PrinterEncoding* undecodable = nullptr;
    int undecodable_confidence = -1;
    for (const PrinterEncoding& encoding : kPrinterEncodings) {
        int confidence = 0;
        for (const auto& [detected, value] : confidences) {
            if (std::string_view(detected->codeset) == encoding.codeset) {
                confidence = std::max(confidence, value);
            }
        }
        const bool seen = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
            return std::string_view(r.encoding->codeset) == encoding.codeset;
        });
        if (seen) continue;
        if (!can_decode(encoding.codeset)) {
            if (confidence > undecodable_confidence && confidence > 0) {
                undecodable = &encoding;
                undecodable_confidence = confidence;
            }
            continue;
        }
        Reading reading = reading_in(bytes, encoding);
        reading.confidence = reading.own_confidence = confidence;
        reading.family = place_in_family(family, encoding.codeset);
        if (reading.viable) readings.push_back(reading);
    }
    // An ISO-8859 encoding and its Windows superset that read the export alike are one guess.
    for (Reading& r : readings) {
        for (const Reading& other : readings) {
            if (other.digest == r.digest) r.confidence = std::max(r.confidence, other.confidence);
        }
    }
    // The family counts when one of its readings is plausible and reads as the family's text
    // does: Latin letters with a few others among them, or words of its own script. The
    // detector's confidence does not decide it: it is little sure of a few lines, and of
    // Japanese whose bytes Korean reads as well.
    bool family_counts = false;
    for (const Reading& r : readings) {
        if (r.family < 0 || !r.plausible()) continue;
        if (family->latin ? r.words * 10 <= r.lines : r.pairs > 0) family_counts = true;
    }
    if (readings.empty()) {
        if (undecodable) return FoundEncoding{undecodable->name, undecodable->codeset, false, true};
        return std::nullopt;
    }
    const Reading& chosen = *std::min_element(
        readings.begin(), readings.end(),
        [&](const Reading& a, const Reading& b) { return reads_better(a, b, family_counts); });
    FoundEncoding found{chosen.encoding->name, chosen.encoding->codeset, false, chosen.plausible()};
    if (undecodable && undecodable_confidence > chosen.confidence && chosen.family < 0) {
        return FoundEncoding{undecodable->name, undecodable->codeset, false, true};
    }
    const bool by_family = family_counts && chosen.family >= 0;
    const bool alone = std::none_of(readings.begin(), readings.end(), [&](const Reading& r) {
        return &r != &chosen && r.plausible() && r.digest != chosen.digest;
    });
    found.sure = chosen.plausible() && (chosen.lines >= kSureLines || alone) &&
                 (by_family || alone || chosen.confidence >= kSureConfidence);
    // Another reading as good but of other text makes it a guess between them: outside the
    // family, one the detector finds nearly as likely; over the family, one it finds likelier.
    for (const Reading& other : readings) {
        if (!found.sure) break;
        if (&other == &chosen || !other.plausible() || other.digest == chosen.digest) continue;
        if (are_siblings(other, chosen)) continue;  // told apart by their letters
        const int margin = by_family ? -kFarLikelier : kNearlyAsLikely;
        if (other.case_breaks <= chosen.case_breaks &&
            other.confidence + margin >= chosen.confidence) {
            found.sure = false;
        }
    }
    return found;
}

bool reads_as_text(ByteSource& bytes, const std::string& codeset) {
    const PrinterEncoding any{nullptr, "", codeset.c_str()};
    return reading_in(bytes, any).plausible();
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
