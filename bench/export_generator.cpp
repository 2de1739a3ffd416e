#include "export_generator.h"

#include "converters/makers.h"

#include <array>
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
constexpr std::array<const char*, 3> kCjkNames = {
    "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E",
    "\xE4\xBD\x90\xE8\x97\xA4 \xE8\x8A\xB1\xE5\xAD\x90", "\xE9\x88\xB4\xE6\x9C\xA8 \xE4\xB8\x80"};

struct Contact {
    std::string given, surname, full, company, fax, email, id;
    bool left_out;  // one in ten has neither fax nor e-mail, or a type that is not converted
    bool fax_only, mail_only;
};

Contact contact(std::size_t i, bool ascii_8bit) {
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
    if (c.left_out) c.fax.clear(), c.email.clear();
    return c;
}

std::string csv_field(const std::string& value) {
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
        if (byte == 0xC3 || byte == 0xC2) {
            out += static_cast<char>((byte == 0xC3 ? 0xC0 : 0x80) | (utf8[++i] & 0x3F));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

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

std::string canon(std::size_t first, std::size_t count) {
    std::string text = "# Canon address book export\r\n# charset: windows-1252\r\n\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, true);
        text += "subdbid: 1\r\nuuid: " + c.id + "\r\ncn: " + c.full + "\r\ncnread: " + c.surname +
                "\r\n";
        if (!c.fax.empty()) text += "dialdata: " + c.fax + "\r\n";
        if (!c.email.empty()) text += "mailaddress: " + c.email + "\r\n";
        text += "\r\n";
    }
    return to_windows1252(text);
}

std::string km(std::size_t first, std::size_t count) {
    std::string text = "\xEF\xBB\xBF@Address Book Export\r\n#Format=3\r\n";
    text += "SendMode\tName\tFaxPhoneNo\tMailAddress\tIndex\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        const char* mode = c.left_out ? "FTP" : c.mail_only ? "Email" : "Fax";
        text += std::string(mode) + "\t" + c.full + "\t" + c.fax + "\t" + c.email + "\t" +
                std::to_string(i + 1) + "\r\n";
        if (i % 100 == 99) text += "@Group\r\n";
    }
    text += "Entries=" + std::to_string(count) + "\r\n";
    return to_utf16le(text);
}

std::string samsung(std::size_t first, std::size_t count) {
    std::string text =
        "Index,User Name,Email,Fax,Group,Speed,Memo,Phone,Mobile,Company,Dept,Title\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        text += std::to_string(i + 1) + "," + c.full + "," + c.email + "," + c.fax + ",,,," +
                (c.left_out ? "030 1234" : "") + ",," + csv_field(c.company) + ",Sales,\r\n";
        if (i % 50 == 49) text += ",,,,,,,,,,,\r\n";
    }
    return text;
}

std::string fuji_xerox(std::size_t first, std::size_t count) {
    std::string text = "\"*\"Fuji Xerox address book\r\n\"*\"Version,2\r\n";
    text += "MFNO,MFADDRT,MFCN,MFSN,MFGN,MFFAX,MFAUX1,MFMAIL\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        const char* type = c.left_out ? "SMB" : c.mail_only ? "MAIL" : "FAX";
        text += std::to_string(i + 1) + "," + type + "," + (i % 4 == 0 ? "" : c.full) + "," +
                c.surname + "," + c.given + "," + c.fax + ",," + c.email + "\r\n";
    }
    return text;
}

std::string xerox(std::size_t first, std::size_t count) {
    std::string text = "DisplayName,LastName,FirstName,FaxNumber,E-mailAddress,Company\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        text += c.full + "," + c.surname + "," + c.given + "," + c.fax + "," + c.email + "," +
                csv_field(c.company) + "\r\n";
    }
    return text;
}

std::string lexmark(std::size_t first, std::size_t count) {
    std::string text = "guid,firstname,lastname,phone,email,organization\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        text += c.id + "," + c.given + "," + c.surname + "," + (c.fax.empty() ? "" : "=" + c.fax) +
                "," + c.email + "," + csv_field(c.company) + "\r\n";
    }
    return text;
}

std::string sharp(std::size_t first, std::size_t count) {
    std::string text = "search-string,name,fax-number,mail-address,category\r\n";
    for (std::size_t i = first; i < first + count; ++i) {
        const Contact c = contact(i, false);
        text += c.surname + "," + csv_field(c.full) + "," + c.fax + "," + c.email + "," +
                std::to_string(i % 9 + 1) + "\r\n";
    }
    return text;
}

}  // namespace

std::string make_export(const std::string& vendor, std::size_t count, std::size_t first) {
    const Maker* maker = maker_labelled(vendor);
    if (maker == &kCanonMaker) return canon(first, count);
    if (maker == &kKMMaker) return km(first, count);
    if (maker == &kSamsungMaker) return samsung(first, count);
    if (maker == &kFujiXeroxMaker) return fuji_xerox(first, count);
    if (maker == &kXeroxMaker) return xerox(first, count);
    if (maker == &kLexmarkMaker) return lexmark(first, count);
    if (maker == &kSharpMaker) return sharp(first, count);
    throw std::invalid_argument("no generator for " + vendor);
}

std::string make_shape(const std::string& shape, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    if (shape == "canon-keys") {
        text = "subdbid: 1\nuuid: u\ncn: A\n";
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
            text += i % 10 == 0 ? "Nobody " + n + ",,\n" : "Contact " + n + ",0312" + n + ",\n";
        }
    } else if (shape == "km-line") {
        const auto utf16 = [&text](std::string_view ascii) {
            for (const char c : ascii) text.append(1, c).append(1, '\0');
        };
        utf16("pre\r\npre\r\nSendMode\tName\tFaxPhoneNo\r\nFax\t");
        while (text.size() < bytes) utf16("yyyyyyyyyyyyyyyy");
        utf16("\t0312345678\r\nend\r\n");
    } else if (shape == "bad-byte-end") {
        text = xerox(0, bytes / 73);
        text += "x\xFF\r\n";
    } else if (shape == "cr-only-latin") {
        // ISO-8859-15, as --encoding reads it through the system's converters.
        text = "DisplayName,FaxNumber,E-mailAddress\r";
        for (std::size_t i = 0; text.size() < bytes; ++i) {
            text.append("M\xFCller \xA4").append(std::to_string(i)).append(",0312,m@x.org\r");
        }
    } else {
        throw std::invalid_argument("no shape " + shape);
    }
    return text;
}

std::string shape_vendor(const std::string& shape) {
    if (shape == "canon-keys") return kCanonMaker.label;
    if (shape == "km-line") return kKMMaker.label;
    return kXeroxMaker.label;
}

}  // namespace ondrel::bench
