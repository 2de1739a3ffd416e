// An office of 203 people and ten shared machines and mailboxes on twelve printers of seven
// makers: one contact a person, the three real conflicts, and the same contacts in any order of
// the exports. The expected imports were checked entry by entry against the office's roster
// (tests/fixtures/people/check_import.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "converters/recognise.h"
#include "matching/fax_numbers.h"
#include "matching/name_key.h"
#include "reading/csv_reader.h"
#include "run/conversion_run.h"
#include "support/fake_run_ui.h"
#include "support/office_fixture.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

namespace fs = std::filesystem;

const fs::path kPeople = fs::path(ONDREL_FIXTURES) / "people";

class OfficeOfPeople : public ::testing::Test {
protected:
    RunOutcome merge(const std::vector<std::string>& inputs, const std::string& type) {
        std::vector<ExportInput> forms;
        for (const std::string& input : inputs) {
            forms.push_back({input, recognise_maker(input).value_or("none")});
        }
        RunSettings shared{type, "Local", dir.file("office.csv")};
        shared.region = "DE";
        shared.merge = true;
        testing::QuietTrace quiet;
        return testing::run_shown(forms, shared, ui, quiet.trace, errors);
    }

    std::vector<std::string> exports = testing::office_exports(kPeople.string());
    testing::TempDir dir;
    testing::FakeUi ui;
    std::ostringstream errors;
};

TEST_F(OfficeOfPeople, MergeGivesOneContactAPersonAndTheRealConflicts) {
    ASSERT_EQ(exports.size(), 12u);
    struct Case {
        const char* type;
        const char* expected;
        const char* counts;
    };
    const Case cases[] = {
        {"Normal", "expected-normal.csv",
         "216 of 1057 contacts from 12 exports converted, 3 left out, 838 duplicates, 3 "
         "conflicts, 0 warnings"},
        {"Speed", "expected-speed.csv",
         "190 of 1057 contacts from 12 exports converted, 316 left out, 551 duplicates, 2 "
         "conflicts, 0 warnings"},
    };
    for (const Case& c : cases) {
        const RunOutcome outcome = merge(exports, c.type);
        EXPECT_EQ(outcome.result, RunResult::succeeded) << errors.str();
        EXPECT_EQ(ui.last_summary, std::string(c.counts) +
                                       ", fax numbers as dialled in DE; "
                                       "written to " +
                                       dir.file("office.csv"));
        EXPECT_EQ(testing::read_file(dir.file("office.csv")),
                  testing::read_file((kPeople / c.expected).string()))
            << c.type;
    }
}

// Each written contact as the merge compares it: folded name, fax number as dialled, folded
// e-mail address.
using Contact = std::tuple<std::string, std::string, std::string>;

std::vector<Contact> contacts_in(const std::string& import) {
    FaxNumbers numbers("DE");
    std::istringstream lines(import);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = read_csv_fields(line, ',');
    const auto column = [&](const char* name) {
        return std::find(header.begin(), header.end(), name) - header.begin();
    };
    const auto name = column("DisplayName"), fax = column("FaxNumber"),
               email = column("EmailAddress");
    std::vector<Contact> contacts;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = read_csv_fields(line, ',');
        contacts.emplace_back(folded_text(fields.at(name)),
                              fields.at(fax).empty() ? "" : numbers.read(fields.at(fax)).key,
                              folded_text(fields.at(email)));
    }
    std::sort(contacts.begin(), contacts.end());
    return contacts;
}

// Which entry comes first decides a contact's spelling, its number's form and its place, never
// who is in the import or with which values.
TEST_F(OfficeOfPeople, TheOrderOfTheExportsChangesNoContact) {
    const std::vector<Contact> in_order =
        contacts_in(testing::read_file((kPeople / "expected-normal.csv").string()));
    ASSERT_EQ(in_order.size(), 216u);
    std::vector<std::string> reversed(exports.rbegin(), exports.rend());
    std::vector<std::string> interleaved;
    for (std::size_t i = 0; i < exports.size(); ++i) {
        interleaved.push_back(exports[i % 2 == 0 ? i / 2 : exports.size() - 1 - i / 2]);
    }
    for (const auto& order : {reversed, interleaved}) {
        merge(order, "Normal");
        EXPECT_NE(ui.last_summary.find(" 3 conflicts, "), std::string::npos) << ui.last_summary;
        const std::string import = testing::read_file(dir.file("office.csv"));
        EXPECT_NE(import, testing::read_file((kPeople / "expected-normal.csv").string()));
        EXPECT_EQ(contacts_in(import), in_order);
    }
}

const fs::path kHamburg = fs::path(ONDREL_FIXTURES) / "hamburg";

// The office in Hamburg, merged as a technician's laptop abroad would: no region and no
// encoding given. The region is found in the exports, the Windows-1252 Sharp read in one step,
// colleagues abroad, nameless entries and names in another order come out as the roster says
// (tests/fixtures/hamburg/check_import.py), whatever the computer's region.
TEST(OfficeInHamburg, MergedWithNothingGivenGivesTheRostersImport) {
    const std::vector<std::string> exports = testing::office_exports(kHamburg.string());
    ASSERT_EQ(exports.size(), 13u);
    ASSERT_TRUE(exports.back().ends_with("hamburg-sharp.csv"));
    const struct Case {
        const char* type;
        const char* expected;
        const char* counts;
    } cases[] = {
        {"Normal", "expected-normal.csv",
         "225 of 1124 contacts from 13 exports converted, 3 left out, 896 duplicates, 3 "
         "conflicts, 1 note, 8 warnings"},
        {"Speed", "expected-speed.csv",
         "197 of 1124 contacts from 13 exports converted, 326 left out, 601 duplicates, 2 "
         "conflicts, 1 note, 8 warnings"},
    };
    for (const char* computer : {"US", "FR", ""}) {
        for (const Case& c : cases) {
            std::vector<ExportInput> forms;
            for (const std::string& input : exports) {
                forms.push_back({input, recognise_maker(input).value_or("none")});
            }
            testing::TempDir dir;
            RunSettings shared{c.type, "Local", dir.file("office.csv")};
            shared.region = computer;
            shared.find_region = true;
            shared.merge = true;
            testing::FakeUi ui;
            std::ostringstream errors;
            testing::QuietTrace quiet;
            const RunOutcome outcome = testing::run_shown(forms, shared, ui, quiet.trace, errors);
            EXPECT_EQ(outcome.result, RunResult::succeeded) << errors.str();
            EXPECT_EQ(ui.last_summary,
                      std::string(c.counts) +
                          ", fax numbers as dialled in DE, found in the exports: 192 of 200 "
                          "numbers written with a country code, " +
                          exports.back() + " read as windows-1252; written to " +
                          dir.file("office.csv"))
                << computer;
            EXPECT_EQ(testing::read_file(dir.file("office.csv")),
                      testing::read_file((kHamburg / c.expected).string()))
                << c.type << " on a computer in " << computer;
        }
    }
}

}  // namespace
}  // namespace ondrel
