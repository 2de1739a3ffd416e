// Prints what libphonenumber answers for each number of a corpus, one line a number, so that
// two builds of it (on RE2 and on ICU's regular expressions) can be compared line by line.
//   phone_answers --corpus         writes a corpus: each region's example numbers of each type
//                                  in the writings offices use, and near misses of them
//   phone_answers < CORPUS          REGION<TAB>NUMBER lines in, answers out
#include <phonenumbers/phonenumberutil.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// Every function goes through the library's single shared instance, so parsing and formatting read
// the same metadata.
const PhoneNumberUtil& util() {
    return *PhoneNumberUtil::GetInstance();
}

// ASCII digits as full-width ones (U+FF10...), as some Japanese address books keep them.
std::string full_width(const std::string& text) {
    // Each ASCII digit becomes three bytes, the fixed lead pair plus 0x90 added to the digit's
    // value, so '7' ends in 0x97. Every other byte, including the bytes of multi-byte characters,
    // is copied unchanged.
    std::string wide;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            wide += "\xEF\xBC";
            wide += static_cast<char>('\x90' + (c - '0'));
        } else {
            wide += c;
        }
    }
    return wide;
}

// Takes the text by value and returns the copy with every `from` byte swapped. This turns the
// formatter's spaces into dashes, slashes or dots.
std::string replaced(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

void write_writings(const std::string& region, const PhoneNumber& number) {
    // The last four writings are near misses: the E.164 form short one digit, an extra trailing 0,
    // the national form with a 9 appended, and a 0 straight after the country code.
    std::string e164, international, national, trunk;
    util().Format(number, PhoneNumberUtil::E164, &e164);
    util().Format(number, PhoneNumberUtil::INTERNATIONAL, &international);
    util().Format(number, PhoneNumberUtil::NATIONAL, &national);
    // The region's trunk prefix, stripped to digits, is written in parentheses or right after the
    // country code, the two forms a reader has to recognise.
    util().GetNddPrefixForRegion(region, true, &trunk);
    std::string significant;
    util().GetNationalSignificantNumber(number, &significant);
    const std::string code = std::to_string(number.country_code());
    // Replacing the leading '+' with the 00 prefix turns +49301234567 into 0049301234567. The
    // international form keeps its spaces after the same swap.
    std::vector<std::string> writings = {
        e164,
        international,
        national,
        "00" + e164.substr(1),
        "00 " + international.substr(1),
        replaced(national, ' ', '-'),
        replaced(national, ' ', '/'),
        replaced(international, ' ', '.'),
        "+" + code + " (" + trunk + ")" + significant,
        "+" + code + " " + trunk + significant,
        trunk + significant,
        significant,
        full_width(national),
        full_width(international),
        e164.substr(0, e164.size() - 1),
        e164 + "0",
        national + "9",
        "+" + code + "0" + significant,
    };
    // One REGION<TAB>writing line per writing, the same format main reads back.
    for (const std::string& writing : writings) std::cout << region << '\t' << writing << '\n';
}

void write_corpus() {
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    // A region's example number is written only when the metadata has one for that type; types
    // without one are skipped.
    const PhoneNumberUtil::PhoneNumberType types[] = {
        PhoneNumberUtil::FIXED_LINE,     PhoneNumberUtil::MOBILE, PhoneNumberUtil::TOLL_FREE,
        PhoneNumberUtil::PREMIUM_RATE,   PhoneNumberUtil::VOIP,   PhoneNumberUtil::UAN,
        PhoneNumberUtil::SHARED_COST,    PhoneNumberUtil::PAGER,  PhoneNumberUtil::VOICEMAIL,
        PhoneNumberUtil::PERSONAL_NUMBER};
    for (const std::string& region : regions) {
        for (const auto type : types) {
            PhoneNumber number;
            if (util().GetExampleNumberForType(region, type, &number)) {
                write_writings(region, number);
            }
        }
        // A number written with another country's code, read in this region.
        std::cout << region << "\t+49 30 1234567\n" << region << "\t0049 (0) 30 1234567\n";
    }
}

// The input is echoed first, so each answer line can be matched to its number. Enums print as
// integers, so two builds compare by value.
void answer(const std::string& region, const std::string& text) {
    std::cout << region << '\t' << text << '\t';
    PhoneNumber number;
    // Keeping the raw input also records where the country code came from, which is printed below
    // as country_code_source.
    const auto error = util().ParseAndKeepRawInput(text, region, &number);
    if (error != PhoneNumberUtil::NO_PARSING_ERROR) {
        std::cout << "parse error " << error << '\n';
        return;
    }
    std::string e164, international, national, of_number, of_code;
    util().Format(number, PhoneNumberUtil::E164, &e164);
    util().Format(number, PhoneNumberUtil::INTERNATIONAL, &international);
    util().Format(number, PhoneNumberUtil::NATIONAL, &national);
    util().GetRegionCodeForNumber(number, &of_number);
    util().GetRegionCodeForCountryCode(number.country_code(), &of_code);
    std::cout << e164 << '\t' << international << '\t' << national << '\t'
              << number.country_code_source() << '\t' << number.italian_leading_zero() << '\t'
              << util().IsPossibleNumberWithReason(number) << '\t' << util().IsValidNumber(number)
              << '\t' << util().GetNumberType(number) << '\t' << of_number << '\t' << of_code
              << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // Only C++ streams are used, so unsyncing them from C stdio is harmless and speeds up the
    // large output.
    std::ios::sync_with_stdio(false);
    // Only the single argument "--corpus" writes a corpus; any other arguments fall through to
    // answering standard input.
    if (argc == 2 && std::string(argv[1]) == "--corpus") {
        write_corpus();
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto tab = line.find('\t');
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line.starts_with('#')) continue;
        // A line with no tab stops the run with status 2, so a malformed corpus is never answered
        // only in part.
        if (tab == std::string::npos) {
            std::cerr << "not REGION<TAB>NUMBER: " << line << '\n';
            return 2;
        }
        // Splits at the first tab; everything after it, further tabs included, is the number.
        answer(line.substr(0, tab), line.substr(tab + 1));
    }
    return 0;
}
