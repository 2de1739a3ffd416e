// The report as a page: what an export holds shows as text, long sections say how many more
// there are, and paths are told from the report's folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "run/conversion_run.h"
#include "run/report_page.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Converts a Xerox export into an import beside it, with the page as the report.
std::string page_of(testing::TempDir& dir, const std::string& book, const std::string& page) {
    testing::FakeUi ui;
    testing::QuietTrace quiet;
    std::ostringstream errors;
    RunSettings settings{"Normal", "Local", dir.file("out.csv")};
    settings.report = page;
    settings.region = "DE";
    const RunOutcome outcome = testing::run_shown({{dir.write("book.csv", book), "Xerox"}},
                                                  settings, ui, quiet.trace, errors);
    EXPECT_EQ(outcome.result, RunResult::succeeded) << errors.str();
    return testing::read_file(page);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ReportPage, TheNameOfTheReportChoosesThePage) {
    for (const char* page : {"r.html", "R.HTM", "office.kovalt.report.html", "a.b/r.Html"}) {
        EXPECT_TRUE(is_report_page(page)) << page;
    }
    for (const char* csv : {"r.csv", "r.html.csv", "html", "r.htmlx", ""}) {
        EXPECT_FALSE(is_report_page(csv)) << csv;
    }
}

// A contact's name and values are text: none of them opens a tag, however it is written.
TEST(ReportPage, EveryValueFromAnExportShowsAsText) {
    testing::TempDir dir;
    const std::string page = page_of(dir,
                                     "DisplayName,FaxNumber,E-mailAddress\n"
                                     "<img src=x onerror=alert(1)>,,\n"
                                     "</td><script>alert(2)</script>,030 1234567,x@y\n"
                                     "\"Quote \"\" & 'apostrophe'\",<b>12,\n",
                                     dir.file("report.html"));
    EXPECT_THAT(page, HasSubstr("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_THAT(page, HasSubstr("&lt;/td&gt;&lt;script&gt;alert(2)&lt;/script&gt;"));
    EXPECT_THAT(page, HasSubstr("Quote &quot; &amp; &#39;apostrophe&#39;"));
    EXPECT_THAT(page, HasSubstr("<td>&lt;b&gt;12</td>"));
    EXPECT_THAT(page, Not(HasSubstr("<img")));
    EXPECT_THAT(page, Not(HasSubstr("<script")));
    EXPECT_THAT(page, Not(HasSubstr("<b>")));
    // Self-contained: no script, nothing fetched.
    EXPECT_THAT(page, Not(HasSubstr("src=\"")));
    EXPECT_THAT(page, Not(HasSubstr("href=")));
}

// A section lists its first thousand rows, then says how many more the CSV lists.
TEST(ReportPage, ALongSectionSaysHowManyMoreThereAre) {
    testing::TempDir dir;
    std::string book = "DisplayName,FaxNumber,E-mailAddress\n";
    for (int i = 0; i < 1500; ++i) book += "Nobody " + std::to_string(i) + ",,\n";
    book += "Somebody,030 1234567,\n";
    const std::string page = page_of(dir, book, dir.file("report.html"));
    EXPECT_THAT(page, HasSubstr("Contacts left out (1,500)"));
    EXPECT_THAT(page, HasSubstr(">Nobody 999<"));
    EXPECT_THAT(page, Not(HasSubstr(">Nobody 1000<")));
    EXPECT_THAT(page, HasSubstr("... and 500 more, which the CSV report lists all"));
    EXPECT_EQ(count_of(page, "<td>no fax number or e-mail address</td>"), kPageRowsShown);
}

// The export and the import are named from the report's folder, not by absolute paths.
TEST(ReportPage, PathsAreToldFromTheReportsFolder) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.path() / "reports");
    const std::string page =
        page_of(dir, "DisplayName,FaxNumber\nAda,030 1234567\n", dir.file("reports/report.html"));
    // As the system writes paths ("..\\book.csv" on Windows).
    const auto from_reports = [](const char* path) {
        return std::filesystem::path(path).make_preferred().string();
    };
    EXPECT_THAT(page, HasSubstr("<td>" + from_reports("../book.csv") + "</td>"));
    EXPECT_THAT(page, HasSubstr("<td>" + from_reports("../out.csv") + "</td>"));
    EXPECT_THAT(page, Not(HasSubstr(dir.path().string())));
    EXPECT_THAT(page,
                HasSubstr("<title>Ondrel report: " + from_reports("../out.csv") + "</title>"));
}

// A reason that names the other contact's export names it as the report does.
TEST(ReportPage, AReasonNamesTheOtherExportAsTheReportDoes) {
    ConversionReport report;
    report.merge = true;
    report.parts.resize(2);
    report.parts[0].name = "/srv/office/floor1/a.csv";
    report.parts[1].name = "/srv/office/b.csv";
    const auto from_office = [](const std::string& name) {
        return name.substr(std::string("/srv/office/").size());
    };
    const LeftOut conflict{9,
                           "Anna",
                           "the same name as /srv/office/floor1/a.csv line 7 with "
                           "another fax number",
                           {},
                           {{}, 0, 7}};
    EXPECT_EQ(reason_naming_exports(report, conflict, from_office),
              "the same name as floor1/a.csv line 7 with another fax number");
    // Without another contact, the reason as it is.
    const LeftOut warning{9, "Anna", "FaxNumber \"/srv/office/b.csv line 2\" holds \"/\""};
    EXPECT_EQ(reason_naming_exports(report, warning, from_office), warning.reason);
}

}  // namespace
}  // namespace ondrel
