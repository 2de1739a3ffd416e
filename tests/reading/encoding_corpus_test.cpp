// Small exports of each country's names and companies in every legacy encoding its printers
// write, with the country as the home region: the encoding found for each reads it right, or
// the export is refused with a hint that does; none is read wrongly without a word.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "reading/codesets.h"
#include "reading/encoding_detection.h"
#include "reading/export_file.h"

namespace ondrel {
namespace {

// One home region with the encodings its printers write and the names and companies sampled into
// its exports; `latin_script` decides whether a sure misreading under the DE home region counts as
// mangled.
struct Country {
    const char* region;
    bool latin_script;
    std::vector<const char*> encodings;
    std::vector<const char*> names;
    std::vector<const char*> companies;
};

// Built once, on the first call, as a function-local static and handed out by reference, so every
// loop over the countries sees the same vectors in the same order.
const std::vector<Country>& countries() {
    static const std::vector<Country> all = {
        {"DE",
         true,
         {"windows-1252", "iso-8859-1", "iso-8859-15"},
         {"Jürgen Weiß", "Anna Müller", "Dörte Bäcker", "Björn Köhler", "Grete Öztürk",
          "Hans Krüger", "Ümit Schröder", "Lena Schäfer", "Max Mustermann", "Eva Groß"},
         {"Müller & Söhne GmbH", "Bäckerei Weiß", "Kanzlei Fröhlich", "Rechnung 50 €",
          "Peter’s Büro", "Möbel–Haus"}},
        {"FR",
         true,
         {"windows-1252", "iso-8859-1", "iso-8859-15"},
         {"Agnès Fournier", "François Lefèvre", "Chloé Garçon", "Hélène Dubois", "Zoë Bréval",
          "Jérôme Lemaître", "Cécile Noël", "Pierre Martin", "Anaïs Rivière", "Œdipe Bœuf"},
         {"Société Générale", "L’Atelier d’Élise", "Café « Le Nôtre »", "Crédit 20 €",
          "Bâtiment Ouest"}},
        {"ES",
         true,
         {"windows-1252", "iso-8859-1", "iso-8859-15"},
         {"José Peña", "María Fernández", "Íñigo Muñoz", "Lucía Gómez", "Ángel Ruiz",
          "Begoña Ibáñez", "Raúl Pérez", "Carmen López"},
         {"Compañía Telefónica", "Señor Ñandú S.A.", "Oficina 30 €", "Jardinería Ávila"}},
        {"SE",
         true,
         {"windows-1252", "iso-8859-1", "iso-8859-15"},
         {"Åsa Nyström", "Øystein Ødegård", "Björn Åkesson", "Märta Sjögren", "Lars Ängström",
          "Ida Østergaard"},
         {"Företaget AB", "Kött & Fisk", "Skåne Bygg"}},
        {"PL",
         true,
         {"windows-1250", "iso-8859-2"},
         {"Łukasz Wiśniewski", "Małgorzata Wójcik", "Zofia Kaźmierczak", "Paweł Dąbrowski",
          "Agnieszka Żółkiewska", "Michał Szczęsny", "Jerzy Bałwański", "Ewa Nowak"},
         {"Spółka z o.o.", "Przedsiębiorstwo Łódź", "Biuro Gdańsk"}},
        {"CZ",
         true,
         {"windows-1250", "iso-8859-2"},
         {"Jiří Dvořák", "Tomáš Novotný", "Šárka Černá", "Petr Šťastný", "Zdeněk Kůrka",
          "Věra Řezníčková", "Jan Novák"},
         {"Stavební společnost", "Účetní kancelář", "Žižkov s.r.o."}},
        {"HU",
         true,
         {"windows-1250", "iso-8859-2"},
         {"Erdős Pál", "Kovács Éva", "Szőke Ildikó", "Tóth Gyula", "Fülöp Zoltán"},
         {"Építő Kft.", "Könyvelő Iroda"}},
        {"RU",
         false,
         {"windows-1251", "koi8-r"},
         {"Иван Петров", "Ольга Смирнова", "Алексей Кузнецов", "Наталья Попова", "Дмитрий Соколов",
          "Елена Васильева", "Сергей Михайлов", "Юлия Фёдорова"},
         {"ООО «Ромашка»", "Бухгалтерия", "Отдел продаж"}},
        {"UA",
         false,
         {"windows-1251", "koi8-u"},
         {"Олександр Шевченко", "Ірина Коваленко", "Євген Бондаренко", "Ганна Ткаченко",
          "Юрій Кравчук", "Оксана Мельник", "Їжак Ґудзь"},
         {"ТОВ «Київ»", "Бухгалтерія"}},
        {"BG",
         false,
         {"windows-1251"},
         {"Георги Иванов", "Мария Петрова", "Димитър Стоянов", "Йордан Николов"},
         {"Счетоводство ЕООД"}},
        {"GR",
         false,
         {"windows-1253", "iso-8859-7"},
         {"Ζωή Παππά", "Νίκος Οδός", "Γιώργος Παπαδόπουλος", "Μαρία Κωνσταντίνου", "Άννα Γεωργίου",
          "Ελένη Νικολάου", "Δημήτρης Οικονόμου", "Ίων Αθανασίου"},
         {"Τμήμα πωλήσεων", "Λογιστήριο", "Ξενοδοχείο Όασις"}},
        {"TR",
         true,
         {"windows-1254", "iso-8859-9"},
         {"İsmail Yılmaz", "Ayşe Öztürk", "Çağlar Şahin", "Gülşen Doğan", "Mehmet Kılıç",
          "Şükrü Aydın", "Ömer Güneş"},
         {"Yazılım A.Ş.", "Muhasebe Bölümü", "Güneş İnşaat"}},
        {"JP",
         false,
         {"shift_jis", "euc-jp"},
         {"山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健", "伊藤 さくら", "渡辺 直樹",
          "中村 ゆい"},
         {"株式会社山田商事", "営業部", "経理課"}},
        {"CN",
         false,
         {"gbk"},
         {"王伟", "李娜", "张敏", "刘洋", "陈静", "杨帆", "赵磊", "黄丽"},
         {"北京有限公司", "上海贸易公司", "财务部"}},
        {"TW",
         false,
         {"big5"},
         {"陳建宏", "林美玲", "王志明", "張淑芬", "李家豪", "黃怡君"},
         {"台北股份有限公司", "會計部"}},
        {"KR",
         false,
         {"euc-kr"},
         {"김민준", "이서연", "박지훈", "최수빈", "정예준", "강하은"},
         {"주식회사 한빛", "영업부"}},
    };
    return all;
}

// The text in the encoding, none when it cannot hold it all.
std::optional<std::string> encoded(const std::string& utf8, const char* encoding) {
    // Returns none in three cases: ICU does not know the encoding name, the name cannot be opened,
    // or some character has no mapping in the target encoding.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* to = ucnv_open(encoding, &status);
    if (U_FAILURE(status)) return std::nullopt;
    // The STOP callback turns an unmappable character into a failed status rather than ICU's
    // default substitution. Without it, "Œdipe Bœuf" in iso-8859-1 would be kept with substitute
    // bytes, and the export would no longer decode to its own text.
    ucnv_setFromUCallBack(to, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UConverter* from = ucnv_open("UTF-8", &status);
    // Four bytes for each UTF-8 input byte, plus 16, so one call always has room. A 10-byte name
    // gets a 56-byte buffer.
    std::string out(utf8.size() * 4 + 16, '\0');
    char* target = out.data();
    const char* source = utf8.data();
    // flush and reset are both true, so one call converts the whole text and finishes any shift
    // sequence. No pivot buffer is passed, so ICU uses its own.
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, utf8.data() + utf8.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    ucnv_close(to);
    ucnv_close(from);
    if (U_FAILURE(status)) return std::nullopt;
    // `target` has moved past the last byte written; everything after it is unused buffer.
    out.resize(static_cast<std::size_t>(target - out.data()));
    return out;
}

// An export of `rows` rows: names, and now and then a company, each that the encoding holds.
std::string export_text(const Country& country, const char* encoding, std::size_t rows,
                        std::mt19937& random) {
    // Keeps only the entries the encoding can hold. For DE in iso-8859-1, "Rechnung 50 €",
    // "Peter’s Büro" and "Möbel–Haus" drop out, because Latin-1 has no €, ’ or –. In iso-8859-15
    // only the last two drop; windows-1252 keeps all three.
    std::vector<std::string> pool;
    for (const char* name : country.names) {
        if (encoded(name, encoding)) pool.emplace_back(name);
    }
    std::vector<std::string> companies;
    for (const char* company : country.companies) {
        if (encoded(company, encoding)) companies.emplace_back(company);
    }
    std::string text = "search-string,name,fax-number,mail-address,category\r\n";
    // The ASCII fallback keeps `from.size()` above zero, so the modulo below never divides by
    // zero.
    if (pool.empty()) pool.emplace_back("Nobody");
    for (std::size_t i = 0; i < rows; ++i) {
        // About one row in four is a company, and only when some company survived. The `&&`
        // consumes a random draw only when companies exist, so the sequence of exports depends on
        // which entries each encoding kept.
        const bool company = !companies.empty() && random() % 4 == 0;
        const std::vector<std::string>& from = company ? companies : pool;
        // Row 3 becomes "k3,<entry>,030 5551003,,1\r\n". The fax number is 1000 plus the row
        // index.
        text += "k" + std::to_string(i) + "," + from[random() % from.size()] + ",030 555" +
                std::to_string(1000 + i) + ",,1\r\n";
    }
    return text;
}

// The fixed seed makes every run produce the same exports, so a failure names a reproducible case.
TEST(EncodingCorpus, EachCountrysExportsAreReadInTheirEncoding) {
    std::mt19937 random(20261218);
    // `mangled` collects sure guesses that decode to other text. `unhinted` collects exports with
    // neither a sure guess nor an unsure one that reads them right.
    std::size_t exports = 0, read_right = 0, refused_with_hint = 0;
    std::vector<std::string> mangled, unhinted;
    for (const Country& country : countries()) {
        for (const char* encoding : country.encodings) {
            // Not on every system: the decoder, or ICU's converter that writes the export (the
            // Windows build's ICU data holds only some).
            if (!can_decode(canonical_codeset(encoding)) || !encoded("a", encoding)) continue;
            // Each encoding gets 8 sizes times 3 rounds, that is 24 exports. The random engine is
            // shared, so an encoding skipped on one system changes the rows drawn for every later
            // one.
            for (const std::size_t rows : {5, 8, 12, 20, 40, 80, 150, 300}) {
                for (int round = 0; round < 3; ++round) {
                    const std::string text = export_text(country, encoding, rows, random);
                    // Each row is ASCII plus an entry that encoded on its own, which is what this
                    // dereference relies on.
                    const std::string bytes = *encoded(text, encoding);
                    BytesInMemory source(bytes);
                    // The detector is given the country's own region, as that office's printers
                    // would be.
                    const std::optional<FoundEncoding> found =
                        found_encoding(source, country.region);
                    ++exports;
                    const std::string what = std::string(country.region) + " " + encoding + " " +
                                             std::to_string(rows) + " rows";
                    // In an office abroad (Hamburg's, with colleagues' printers from home), an
                    // export of another script is read right or refused, never read wrongly.
                    // (Latin letters of another family, Hungarian "ő" as "õ", cannot be told
                    // from the office's own by their bytes: the report names what was read.)
                    const std::optional<FoundEncoding> abroad = found_encoding(source, "DE");
                    // Only a sure DE guess is checked here. An unsure guess, or none, passes
                    // whatever it would read.
                    if (!country.latin_script && abroad && abroad->sure &&
                        decode_with_codeset(bytes, abroad->codeset) != text) {
                        mangled.push_back(what + " in DE as " + abroad->name);
                    }
                    // Right means a guess exists and decodes the bytes back to exactly the UTF-8
                    // text.
                    const bool reads_right =
                        found && decode_with_codeset(bytes, found->codeset) == text;
                    // Four outcomes. Sure and right counts as read; sure and wrong is mangled;
                    // unsure but right is refused with a hint. No guess, or an unsure one that
                    // misreads, is unhinted, with the guess named when there is one.
                    if (found && found->sure) {
                        if (reads_right) {
                            ++read_right;
                        } else {
                            mangled.push_back(what + " as " + found->name);
                        }
                    } else if (reads_right) {
                        ++refused_with_hint;
                    } else {
                        unhinted.push_back(what + (found ? " hinted " + found->name : ""));
                    }
                }
            }
        }
    }
    EXPECT_TRUE(mangled.empty()) << ::testing::PrintToString(mangled);
    // At least 98 percent must be read sure and right. With 600 exports, 588 are needed.
    // Multiplying both sides avoids integer division.
    EXPECT_GE(read_right * 100, exports * 98)
        << read_right << " of " << exports << " read right, " << refused_with_hint
        << " refused with a hint that reads them; no right hint: "
        << ::testing::PrintToString(unhinted);
    // The few exports not read sure must each still carry a hint that reads them.
    EXPECT_TRUE(unhinted.empty()) << ::testing::PrintToString(unhinted);
}

}  // namespace
}  // namespace ondrel
