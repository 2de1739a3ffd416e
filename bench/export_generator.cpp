/*
 * Builds reproducible address-book exports for each supported maker from numbered synthetic
 * contacts. contact() derives a Contact from its index alone through own_contact or, for an
 * office, through office_contact, which overlays shared names and varied fax writings chosen by
 * mixed() hashes of the index and the export's first index. Each maker's writer walks indices
 * first to first + count - 1, formats that maker's layout in UTF-8 and, where needed, re-encodes
 * the whole text to Windows-1252 or UTF-16LE at the end. make_export picks the writer by maker
 * pointer; make_shape builds oversized edge-case inputs and shape_vendor names the maker that
 * reads them.
 */
#include "export_generator.h"

#include "converters/makers.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace ondrel::bench {
namespace {

// UTF-8; the Canon export converts them to Windows-1252, the KM one to UTF-16.
constexpr std::array<const char*, 8> kGivenNames = {"Anna",
                                                    "J\xC3\xBCrgen",
                                                    "Ren\xC3\xA9",
                                                    "Mar\xC3\xAD"
                                                    "a",
                                                    "Ola",
                                                    "Fran\xC3\xA7oise",
                                                    "Liam",
                                                    "Zo\xC3\xAB"};
constexpr std::array<const char*, 8> kSurnames = {"M\xC3\xBCller",
                                                  "Dubois",
                                                  "Garc\xC3\xAD"
                                                  "a",
                                                  "Nordstr\xC3\xB6m",
                                                  "Smith",
                                                  "Kowalski",
                                                  "Rossi",
                                                  "\xC3\x98stergaard"};
constexpr std::array<const char*, 4> kCompanies = {"Acme, Inc.", "Nordwind GmbH",
                                                   "Blue Harbour Ltd", "Hansen & S\xC3\xB8n, A/S"};
// Only reached when ascii_8bit is false; the Canon export passes true, since to_windows1252
// handles only two-byte Latin-1 sequences.
constexpr std::array<const char*, 3> kCjkNames = {
    "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
    "\xE4\xBD\x90\xE8\x97\xA4 \xE8\x8A\xB1\xE5\xAD\x90", "\xE9\x88\xB4\xE6\x9C\xA8 \xE4\xB8\x80"};

// One generated entry; an empty fax or email means the field is absent, so writers emit an empty
// column or skip the line.
struct Contact {
    std::string given, surname, full, company, fax, email, id;
    bool left_out;  // one in ten has neither fax nor e-mail, or a type that is not converted
    // Set from i % 3: 1 means fax only, 2 mail only, 0 both; left_out then clears both fields.
    bool fax_only, mail_only;
};

// A pure function of i, so every export containing index i shows the same person. Example i = 5,
// ascii_8bit false: 5 % 16 == 5 picks kCjkNames[2] plus " 5", the fax would be "+49 30 0000 0005",
// and 5 % 3 == 2 makes it mail-only, so that fax is cleared.
Contact own_contact(std::size_t i, bool ascii_8bit) {
    Contact c;
    c.given = kGivenNames[i % kGivenNames.size()];
    c.surname = kSurnames[(i / 8) % kSurnames.size()];
    // Every contact of its own name, as in an office's address books.
    if (!ascii_8bit && i % 16 == 5) {
        c.full = std::string(kCjkNames[i % kCjkNames.size()]) + " " + std::to_string(i);
    } else {
        c.full = c.given + " " + c.surname + " " + std::to_string(i);
    }
    c.company = kCompanies[i % kCompanies.size()];
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "+49 30 %04zu %04zu", (i / 10000) % 10000, i % 10000);
    c.fax = buffer;
    std::snprintf(buffer, sizeof buffer, "contact%zu@example.com", i);
    c.email = buffer;
    std::snprintf(buffer, sizeof buffer, "5f0c%04zx-%08zx", (i >> 32) & 0xFFFF, i & 0xFFFFFFFF);
    c.id = buffer;
    c.left_out = i % 10 == 3;
    c.fax_only = i % 3 == 1;
    c.mail_only = i % 3 == 2;
    if (c.fax_only) c.email.clear();
    if (c.mail_only) c.fax.clear();
    // Applied last, so a left-out contact loses both fields even if it was fax- or mail-only.
    if (c.left_out) c.fax.clear(), c.email.clear();
    return c;
}

// An office's people, for a fleet's exports: a share of the entries carry one of 800 names
// that many contacts share (departments, "Fax", families), 30% of the fax numbers are one of
// 200 department numbers, 70% are German and written as each export writes them (national,
// international, with the trunk prefix in brackets, ...), the rest are Austrian, Swiss, US and
// Japanese ones written with their country code, and 1% have full-width digits.
constexpr std::array<const char*, 10> kRoles = {"Reception", "Fax",      "Accounting", "Sales",
                                                "Service",   "Helpdesk", "Purchasing", "Legal",
                                                "Personal",  "Lager"};
constexpr std::array<const char*, 20> kPlaces = {"Hamburg",
                                                 "Berlin",
                                                 "M\xC3\xBCnchen",
                                                 "K\xC3\xB6ln",
                                                 "Bremen",
                                                 "Kiel",
                                                 "Wien",
                                                 "Z\xC3\xBCrich",
                                                 "Mitte",
                                                 "Nord",
                                                 "S\xC3\xBC"
                                                 "d",
                                                 "West",
                                                 "Ost",
                                                 "Zentrale",
                                                 "Werk 1",
                                                 "Werk 2",
                                                 "Filiale 3",
                                                 "Filiale 4",
                                                 "Empfang",
                                                 "Versand"};
constexpr std::array<const char*, 20> kFamilyGiven = {
    "Hans",    "Anna",    "Peter",  "Maria",  "J\xC3\xBCrgen", "Petra",  "Klaus",
    "Sabine",  "Uwe",     "Monika", "Stefan", "Andrea",        "Thomas", "Claudia",
    "Michael", "Susanne", "Frank",  "Birgit", "J\xC3\xB6rg",   "Katrin"};
constexpr std::array<const char*, 30> kFamilies = {"M\xC3\xBCller",
                                                   "Schmidt",
                                                   "Schneider",
                                                   "Fischer",
                                                   "Weber",
                                                   "Meyer",
                                                   "Wagner",
                                                   "Becker",
                                                   "Schulz",
                                                   "Hoffmann",
                                                   "Sch\xC3\xA4"
                                                   "fer",
                                                   "Koch",
                                                   "Bauer",
                                                   "Richter",
                                                   "Klein",
                                                   "Wolf",
                                                   "Schr\xC3\xB6"
                                                   "der",
                                                   "Neumann",
                                                   "Schwarz",
                                                   "Zimmermann",
                                                   "Braun",
                                                   "Kr\xC3\xBCger",
                                                   "Hofmann",
                                                   "Hartmann",
                                                   "Lange",
                                                   "Schmitt",
                                                   "Werner",
                                                   "Schmitz",
                                                   "Krause",
                                                   "Meier"};
// Ten roles by twenty places give 200 names and twenty given names by thirty families give 600,
// all distinct, for 800 in total.
constexpr std::size_t kSharedNames = 800;

// A fixed 64-bit bit mixing: the same input always gives the same output, so exports are
// reproducible, while neighbouring indices land far apart.
std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    return x ^ (x >> 33);
}

// Maps k in 0..799 onto the shared names. k = 12 gives "Accounting Berlin"; k = 221 becomes 21 and
// gives "Anna Schmidt". Every result holds a space, which office_contact relies on when splitting
// it.
std::string shared_name(std::size_t k) {
    if (k < kRoles.size() * kPlaces.size()) {
        return std::string(kRoles[k % kRoles.size()]) + " " + kPlaces[k / kRoles.size()];
    }
    k -= kRoles.size() * kPlaces.size();
    return std::string(kFamilyGiven[k % kFamilyGiven.size()]) + " " +
           kFamilies[(k / kFamilyGiven.size()) % kFamilies.size()];
}

// ASCII digits as full-width ones (U+FF10...).
std::string full_width(const std::string& text) {
    std::string wide;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            wide += "\xEF\xBC";
            // Each ASCII digit becomes EF BC followed by 0x90 plus its value, so '7' becomes EF BC
            // 97; other bytes pass unchanged.
            wide += static_cast<char>(0x90 + (c - '0'));
        } else {
            wide += c;
        }
    }
    return wide;
}

// A German number (area code, subscriber) in one of an office's writings: what comes before
// the area code and between it and the subscriber.
std::string german_writing(const std::string& area, const std::string& subscriber,
                           std::uint64_t writing) {
    static constexpr std::array<std::array<const char*, 2>, 7> kWritings = {{
        {"0", " "},
        {"+49 ", " "},
        {"0049 ", " "},
        {"(0", ") "},
        {"+49 (0)", " "},
        {"0", "/"},
        {"0", "-"},
    }};
    // With area 40 and subscriber 3012045, writing 3 gives "(040) 3012045" and writing 4 gives
    // "+49 (0)40 3012045".
    const auto& [before, between] = kWritings[writing % kWritings.size()];
    return before + area + between + subscriber;
}

// The number depends only on i, through mixed(2i + 1), a different hash input from the name
// choice; writing, which varies per export, decides only its formatting.
std::string office_fax(std::size_t i, std::uint64_t writing) {
    const std::uint64_t h = mixed(i * 2 + 1);
    char digits[32];
    // About 30 in 100 contacts get one of 200 department numbers under area 40, so many rows share
    // a fax.
    if (h % 100 < 30) {
        // A department's number, which many contacts share.
        std::snprintf(digits, sizeof digits, "3012%03u", static_cast<unsigned>((h >> 8) % 200));
        return german_writing("40", digits, writing);
    }
    const auto subscriber = static_cast<unsigned>((h >> 16) % 9000000 + 1000000);
    // Of the remaining contacts, about 70 in 100 get a seven-digit German subscriber with one of
    // four area codes; the rest fall through to a foreign number.
    if ((h >> 40) % 100 < 70) {
        static constexpr std::array<const char*, 4> kAreas = {"30", "40", "89", "221"};
        std::snprintf(digits, sizeof digits, "%u", subscriber);
        return german_writing(kAreas[(h >> 48) % kAreas.size()], digits, writing);
    }
    // Foreign numbers keep their country code, prefixed + or 00 by the parity of writing; with
    // subscriber 1234567, case 1 gives "+41 44 123 45 67" and case 2 gives "+1 212 323 4567".
    const char* prefix = writing % 2 == 0 ? "+" : "00";
    switch ((h >> 48) % 4) {
        case 0:
            std::snprintf(digits, sizeof digits, "%s43 1 %u", prefix, subscriber);
            break;
        case 1:
            std::snprintf(digits, sizeof digits, "%s41 44 %03u %02u %02u", prefix,
                          subscriber / 10000 % 1000, subscriber / 100 % 100, subscriber % 100);
            break;
        case 2:
            std::snprintf(digits, sizeof digits, "%s1 212 %03u %04u", prefix,
                          200 + subscriber / 10000 % 700, subscriber % 10000);
            break;
        default:
            std::snprintf(digits, sizeof digits, "%s81 3 %04u %04u", prefix,
                          subscriber / 1000 % 10000, subscriber % 10000);
            break;
    }
    return digits;
}

// Starts from own_contact, so the fax-only, mail-only and left-out pattern stays; when h % 100 is
// below shared_percent the name becomes shared_name(k), split at its first space, so "Service Werk
// 1" gives "Service" and "Werk 1".
Contact office_contact(std::size_t i, bool ascii_8bit, const People& people, std::size_t first) {
    Contact c = own_contact(i, ascii_8bit);
    const std::uint64_t h = mixed(i);
    if (h % 100 < people.shared_percent) {
        const std::size_t k = (h >> 8) % kSharedNames;
        c.full = shared_name(k);
        const auto space = c.full.find(' ');
        c.given = c.full.substr(0, space);
        c.surname = c.full.substr(space + 1);
    }
    // Only contacts that still have a fax get a new one, so empty faxes stay empty.
    if (!c.fax.empty()) {
        // Each export writes a number its own way.
        const std::uint64_t writing = mixed(i ^ (first * 0x9E3779B97F4A7C15ULL));
        c.fax = office_fax(i, writing);
        // About one writing value in a hundred turns the digits full-width, never in the 8-bit
        // Canon export, which could not encode those bytes.
        if (writing % 100 == 42 && !ascii_8bit) c.fax = full_width(c.fax);
    }
    return c;
}

Contact contact(std::size_t i, bool ascii_8bit, const People& people, std::size_t first) {
    return people.office ? office_contact(i, ascii_8bit, people, first)
                         : own_contact(i, ascii_8bit);
}

std::string csv_field(const std::string& value) {
    // Quotes only values holding a comma or a double quote, doubling inner quotes: Acme, Inc.
    // becomes "Acme, Inc.".
    if (value.find_first_of(",\"") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char ch : value) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

// UTF-8 of Latin-1 characters only, as Windows-1252 bytes.
std::string to_windows1252(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Expects only C2 and C3 lead bytes, each followed by one continuation byte: C3 BC becomes
        // 0xC0 | 0x3C = 0xFC, and C2 A0 becomes 0xA0; other bytes are copied unchanged.
        if (byte == 0xC3 || byte == 0xC2) {
            out += static_cast<char>((byte == 0xC3 ? 0xC0 : 0x80) | (utf8[++i] & 0x3F));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// Decodes one-, two- and three-byte UTF-8 by the lead byte and writes each code point as two
// bytes, low byte first: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, written E9 00.
std::string to_utf16le(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xE0) {
            c = lead & 0x0F, length = 3;
        } else if (lead >= 0xC0) {
            c = lead & 0x1F, length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += length;
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string canon(std::size_t first, std::size_t count, const People& people) {
    // Records are blocks of "key: value" lines with CR LF, each ended by a blank line, built in
    // UTF-8 and converted in one pass at the end.
    std::string text = "# Canon address book export\r\n# charset: windows-1252\r\n\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, true, people, first);
        text += "subdbid: 1\r\nuuid: " + c.id + "\r\ncn: " + c.full + "\r\ncnread: " + c.surname +
                "\r\n";
        // Lines for empty fields are left out, so a left-out contact has neither dialdata nor
        // mailaddress.
        if (!c.fax.empty()) text += "dialdata: " + c.fax + "\r\n";
        if (!c.email.empty()) text += "mailaddress: " + c.email + "\r\n";
        text += "\r\n";
    }
    return to_windows1252(text);
}

std::string km(std::size_t first, std::size_t count, const People& people) {
    std::string text = "\xEF\xBB\xBF@Address Book Export\r\n#Format=3\r\n";
    text += "SendMode\tName\tFaxPhoneNo\tMailAddress\tIndex\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        // left_out wins over mail_only, so left-out contacts carry FTP, mail-only ones Email and
        // the rest Fax.
        const char* mode = c.left_out ? "FTP" : c.mail_only ? "Email" : "Fax";
        text += std::string(mode) + "\t" + c.full + "\t" + c.fax + "\t" + c.email + "\t" +
                std::to_string(i + 1) + "\r\n";
        // Tested on the absolute index, so an @Group line follows indices 99, 199 and so on
        // whatever first is; the Entries trailer counts only contacts.
        if (i % 100 == 99) text += "@Group\r\n";
    }
    text += "Entries=" + std::to_string(count) + "\r\n";
    return to_utf16le(text);
}

std::string samsung(std::size_t first, std::size_t count, const People& people) {
    std::string text =
        "Index,User Name,Email,Fax,Group,Speed,Memo,Phone,Mobile,Company,Dept,Title\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        // After Fax come empty Group, Speed and Memo, then Phone, which holds a number only for
        // left-out contacts, an empty Mobile, the quoted company, Dept Sales and an empty Title.
        text += std::to_string(i + 1) + "," + c.full + "," + c.email + "," + c.fax + ",,,," +
                (c.left_out ? "030 1234" : "") + ",," + csv_field(c.company) + ",Sales,\r\n";
        // After every 50th index, a row of twelve empty fields.
        if (i % 50 == 49) text += ",,,,,,,,,,,\r\n";
    }
    return text;
}

std::string fuji_xerox(std::size_t first, std::size_t count, const People& people) {
    std::string text = "\"*\"Fuji Xerox address book\r\n\"*\"Version,2\r\n";
    text += "MFNO,MFADDRT,MFCN,MFSN,MFGN,MFFAX,MFAUX1,MFMAIL\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        const char* type = c.left_out ? "SMB" : c.mail_only ? "MAIL" : "FAX";
        // MFCN, the full name, is empty for every index divisible by four, while the surname and
        // given-name columns are always written.
        text += std::to_string(i + 1) + "," + type + "," + (i % 4 == 0 ? "" : c.full) + "," +
                c.surname + "," + c.given + "," + c.fax + ",," + c.email + "\r\n";
    }
    return text;
}

std::string xerox(std::size_t first, std::size_t count, const People& people) {
    std::string text = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        // One row per contact, with no blank or trailer rows; only the company column is quoted
        // when needed.
        text += c.full + "," + c.surname + "," + c.given + "," + c.fax + "," + c.email + "," +
                csv_field(c.company) + "\r\n";
    }
    return text;
}

std::string lexmark(std::size_t first, std::size_t count, const People& people) {
    std::string text = "guid,firstname,lastname,phone,email,organization\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        // A non-empty fax is written with a leading =, and an empty one as an empty field.
        text += c.id + "," + c.given + "," + c.surname + "," + (c.fax.empty() ? "" : "=" + c.fax) +
                "," + c.email + "," + csv_field(c.company) + "\r\n";
    }
    return text;
}

std::string sharp(std::size_t first, std::size_t count, const People& people) {
    std::string text = "search-string,name,fax-number,mail-address,category\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false, people, first);
        // search-string holds the surname, and category cycles from 1 to 9 by index.
        text += c.surname + "," + csv_field(c.full) + "," + c.fax + "," + c.email + "," +
                std::to_string(i % 9 + 1) + "\r\n";
    }
    return text;
}

}  // namespace

std::string make_export(const std::string& vendor, std::size_t count, std::size_t first,
                        const People& people) {
    // Compares the Maker pointer from maker_labelled with each of the seven known makers; any
    // other result throws.
    const Maker* maker = maker_labelled(vendor);
    if (maker == &kCanonMaker) return canon(first, count, people);
    if (maker == &kKMMaker) return km(first, count, people);
    if (maker == &kSamsungMaker) return samsung(first, count, people);
    if (maker == &kFujiXeroxMaker) return fuji_xerox(first, count, people);
    if (maker == &kXeroxMaker) return xerox(first, count, people);
    if (maker == &kLexmarkMaker) return lexmark(first, count, people);
    if (maker == &kSharpMaker) return sharp(first, count, people);
    throw std::invalid_argument("no generator for " + vendor);
}

// Most shapes append their pattern until the text reaches at least bytes, so they overshoot by up
// to one pattern.
std::string make_shape(const std::string& shape, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    if (shape == "canon-keys") {
        text = "subdbid: 1\nuuid: u\ncn: A\n";
        // One record of three fixed keys followed by distinct keys k1, k2 and so on, with LF line
        // ends.
        for (std::size_t i = 1; text.size() < bytes; ++i) {
            text.append("k").append(std::to_string(i)).append(": v\n");
        }
    } else if (shape == "cr-rows") {
        text = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r";
        while (text.size() < bytes) text += "A\r";
    } else if (shape == "short-rows") {
        text = "DisplayName,FaxNumber,E-mailAddress\r\n";
        while (text.size() < bytes) text += "A\r\n";
    } else if (shape == "empty-header") {
        text.assign(bytes, ',');
        text += "\n";
    } else if (shape == "xerox-line") {
        // This shape and the next two each put a single field of exactly bytes characters into an
        // otherwise tiny file.
        text = "DisplayName,FaxNumber,E-mailAddress\n";
        text.append(bytes, 'x').append(",0312345678,\n");
    } else if (shape == "fax-value") {
        text = "DisplayName,FaxNumber,E-mailAddress\nAda,";
        text.append(bytes, '1').append(",ada@example.org\n");
    } else if (shape == "mail-value") {
        text = "DisplayName,FaxNumber,E-mailAddress\nAda,0312345678,";
        text.append(bytes, 'm').append("\n");
    } else if (shape == "left-out") {
        // Every tenth contact has neither a fax number nor an address, and is left out.
        text = "DisplayName,FaxNumber,E-mailAddress\n";
        for (std::size_t i = 0; text.size() < bytes; ++i) {
            const std::string n = std::to_string(i);
            // Indices divisible by ten give Nobody rows with empty fax and mail; the rest get a
            // fax made of 0312 and the index.
            text += i % 10 == 0 ? "Nobody " + n + ",,\n" : "Contact " + n + ",0312" + n + ",\n";
        }
    } else if (shape == "km-line") {
        // Writes ASCII as UTF-16LE by appending a zero byte after each character, without a byte
        // order mark.
        const auto utf16 = [&text](std::string_view ascii) {
            for (const char c : ascii) text.append(1, c).append(1, '\0');
        };
        utf16("pre\r\npre\r\nSendMode\tName\tFaxPhoneNo\r\nFax\t");
        while (text.size() < bytes) utf16("yyyyyyyyyyyyyyyy");
        utf16("\t0312345678\r\nend\r\n");
    } else if (shape == "bad-byte-end") {
        // bytes / 73 realistic Xerox contacts, then one line holding a 0xFF byte.
        text = xerox(0, bytes / 73, People{});
        text += "x\xFF\r\n";
    } else if (shape == "cr-only-latin") {
        // ISO-8859-15, as --encoding reads it through the system's converters.
        text = "DisplayName,FaxNumber,E-mailAddress\r";
        for (std::size_t i = 0; text.size() < bytes; ++i) {
            // Single-byte Latin characters 0xFC and 0xA4, not UTF-8, with CR-only line ends.
            text.append("M\xFCller \xA4").append(std::to_string(i)).append(",0312,m@x.org\r");
        }
    } else {
        throw std::invalid_argument("no shape " + shape);
    }
    return text;
}

// Only canon-keys and km-line map to their own makers; every other name, known or not, gives the
// Xerox label.
std::string shape_vendor(const std::string& shape) {
    if (shape == "canon-keys") return kCanonMaker.label;
    if (shape == "km-line") return kKMMaker.label;
    return kXeroxMaker.label;
}

}  // namespace ondrel::bench
