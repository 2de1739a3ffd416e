// Every maker's sample export converts, through the run, byte for byte to the expected files,
// and the report names the contacts that the maker's filter left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "converters/makers.h"
#include "run/conversion_run.h"
#include "support/block_size.h"
#include "support/fake_run_ui.h"
#include "support/maker_fixtures.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

// The line under "Succeed!", and the list of contacts left out.
struct Report {
    // The counts line, e.g. "3 of 3 contacts converted, 0 left out", with warnings counted when
    // there are any.
    const char* summary;
    // One newline-ended line for each contact left out or warned about; empty when there are none.
    const char* details;
};

// Fixture folder, maker label as listed in `kMakers`, export file name, and the expected report
// for each layout.
struct Sample {
    const char* folder;
    const char* label;
    const char* export_name;
    Report normal, speed;
};

// clang-format off
const Sample kSamples[] = {
    {"canon", "Canon", "book.abk",
     {"3 of 3 contacts converted, 0 left out", ""},
     {"2 of 3 contacts converted, 1 left out", "line 16: \"sales team\": no fax number\n"}},
    {"km", "KM", "book.csv",
     {"4 of 5 contacts converted, 1 left out",
      "line 8: \"Archive\": send mode \"FTP\" is neither Fax nor Email\n"},
     {"2 of 5 contacts converted, 3 left out",
      "line 6: \"M\xC3\xBCller, Anna\": send mode \"Email\" is not Fax\n"
      "line 8: \"Archive\": send mode \"FTP\" is not Fax\n"
      "line 9: \"\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E\": send mode \"Email\" is not Fax\n"}},
    {"samsung", "Samsung (XOA)", "book.csv",
     {"4 of 5 contacts converted, 1 left out",
      "line 6: \"Phone Only\": no fax number or e-mail address\n"},
     {"3 of 5 contacts converted, 2 left out",
      "line 4: \"M\xC3\xBCller\": no fax number\nline 6: \"Phone Only\": no fax number\n"}},
    {"fujixerox", "Fuji Xerox", "book.csv",
     {"4 of 5 contacts converted, 1 left out",
      "line 7: \"Archive\": address type \"SMB\" is neither MAIL nor FAX\n"},
     // An e-mail entry is a speed dial without a number.
     {"4 of 5 contacts converted, 1 left out, 1 warning",
      "line 7: \"Archive\": address type \"SMB\" is neither MAIL nor FAX\n"
      "line 5: \"Anna M\xC3\xBCller\": warning: has no fax number to dial\n"}},
    {"xerox", "Xerox", "book.csv",
     {"4 of 5 contacts converted, 1 left out",
      "line 5: \"No Contact Data\": no fax number or e-mail address\n"},
     {"3 of 5 contacts converted, 2 left out",
      "line 3: \"Anna M\xC3\xBCller\": no fax number\nline 5: \"No Contact Data\": no fax number\n"}},
    {"lexmark", "Lexmark", "book.csv",
     {"4 of 4 contacts converted, 0 left out, 2 warnings",
      "line 4: \"No Name\": warning: FaxNumber \"=0398765432\" holds \"=\", which a fax cannot dial\n"
      "line 5: \"Archive\": warning: has neither a fax number nor an e-mail address\n"},
     {"2 of 4 contacts converted, 2 left out, 1 warning",
      "line 3: \" M\xC3\xBCller\": no fax number\nline 5: \"Archive\": no fax number\n"
      "line 4: \"No Name\": warning: FaxSpeedDialEntries \"=0398765432\" holds \"=\", which a fax cannot dial\n"}},
    {"sharp", "Sharp", "book.csv",
     {"3 of 4 contacts converted, 1 left out",
      "line 5: \"No Data\": no fax number or e-mail address\n"},
     {"2 of 4 contacts converted, 2 left out",
      "line 3: \"M\xC3\xBCller, Anna\": no fax number\nline 5: \"No Data\": no fax number\n"}},
};
// clang-format on

void PrintTo(const Sample& maker, std::ostream* out) {
    *out << maker.label;
}

// Each maker's sample export, copied into a folder of the test's own.
class MakerTest : public ::testing::TestWithParam<Sample> {
protected:
    // Copies the fixture export into the test's own folder, so that the default output written
    // beside it stays out of the fixtures.
    MakerTest()
        : maker(GetParam()),
          folder(std::string(ONDREL_FIXTURES) + "/" + maker.folder),
          input(dir.file(maker.export_name)) {
        std::filesystem::copy_file(folder + "/" + maker.export_name, input);
    }

    // Members are built in the order they are declared: `maker` before `folder` and `input`, which
    // use it, and `dir` before `input`, which names a file in it.
    const Sample& maker;
    const std::string folder;
    testing::TempDir dir;
    const std::string input;
};

TEST_P(MakerTest, ConvertsToBothLayoutsAsExpected) {
    // Quiet, the export is read once and mapped as it is read; traced, it is read twice.
    for (const bool quiet : {false, true}) {
        // Each layout is run both traced and quiet, four runs in all.
        for (const char* type : {"Normal", "Speed"}) {
            const std::string what = std::string(type) + (quiet ? ", quiet" : ", traced");
            const bool normal = std::string(type) == "Normal";
            testing::FakeUi ui;
            testing::TraceCapture capture;
            testing::QuietTrace quiet_trace;
            std::ostringstream errors;
            // An empty output path makes the run write beside the export, as the name with
            // ".kovalt.csv" appended.
            const RunOutcome outcome =
                testing::run_shown({{input, maker.label}}, {type, "Local", ""}, ui,
                                   quiet ? quiet_trace.trace : capture.trace, errors);
            EXPECT_EQ(outcome.result, RunResult::succeeded) << what << ": " << errors.str();
            EXPECT_EQ(ui.events.back(), "info Succeed!");
            const std::string expected =
                folder + (normal ? "/expected-normal.csv" : "/expected-speed.csv");
            EXPECT_EQ(testing::read_file(input + ".kovalt.csv"), testing::read_file(expected))
                << maker.label << " " << what;
            if (!quiet) {
                // Only the traced run has captured text; it starts with the converter's creation
                // line.
                EXPECT_THAT(capture.take(), ::testing::StartsWith(std::string(maker.label) +
                                                                  " converter created!\n"));
            }
            const Report& report = normal ? maker.normal : maker.speed;
            // The summary ends by naming the file it was written to.
            EXPECT_EQ(ui.last_summary,
                      std::string(report.summary) + "; written to " + input + ".kovalt.csv")
                << what;
            EXPECT_EQ(ui.last_details, report.details) << what;
        }
    }
    // Reading leaves nothing beside the export.
    EXPECT_EQ(dir.listing(),
              std::string(maker.export_name) + "\n" + maker.export_name + ".kovalt.csv\n");
}

// The export cut into blocks at every place converts and traces as it does in the usual blocks.
TEST_P(MakerTest, EveryBlockSizeConvertsAsTheUsualBlocksDo) {
    // Joins the trace, errors, summary, details and written file, so one comparison covers all of
    // a run; quiet, the trace part is empty.
    const auto converted = [&](bool quiet) {
        testing::FakeUi ui;
        testing::TraceCapture capture;
        testing::QuietTrace quiet_trace;
        std::ostringstream errors;
        testing::run_shown({{input, maker.label}}, {"Normal", "Local", ""}, ui,
                           quiet ? quiet_trace.trace : capture.trace, errors);
        return capture.take() + errors.str() + ui.last_summary + ui.last_details +
               testing::read_file(input + ".kovalt.csv");
    };
    const std::string usual_traced = converted(false);
    const std::string usual_quiet = converted(true);
    // Block sizes from 1 to one past the file size; the last holds the whole file in one block,
    // e.g. 101 sizes for a 100-byte export.
    const std::size_t size = std::filesystem::file_size(input);
    for (std::size_t block = 1; block <= size + 1; ++block) {
        // Kept alive through both conversions of this size.
        const testing::BlockSize blocks(block);
        // `ASSERT` stops at the first size that differs instead of reporting every later size.
        ASSERT_EQ(converted(false), usual_traced) << "traced, blocks of " << block;
        ASSERT_EQ(converted(true), usual_quiet) << "quiet, blocks of " << block;
    }
}

// A new maker fails here until its sample export and expected imports are in the table.
TEST(Samples, EveryMakerOfTheListHasItsSample) {
    // Equal counts, and a sample found for each maker, whose folder must be the one
    // `fixture_folder` gives for it.
    EXPECT_EQ(std::size(kSamples), kMakers.size());
    for (const ondrel::Maker* maker : kMakers) {
        const auto sample =
            std::find_if(std::begin(kSamples), std::end(kSamples),
                         [&](const Sample& s) { return s.label == std::string(maker->label); });
        ASSERT_NE(sample, std::end(kSamples)) << maker->label;
        EXPECT_EQ(sample->folder, testing::fixture_folder(*maker)) << maker->label;
    }
}

// Each case is named after its fixture folder; `PrintTo` shows the label in failure messages.
INSTANTIATE_TEST_SUITE_P(Makers, MakerTest, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace ondrel
