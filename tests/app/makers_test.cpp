// Every maker's sample export converts, through the run, byte for byte to the expected files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "conversion_run.h"
#include "temp_dir.h"

namespace ondrel {
namespace {

// Shows nothing and keeps only the last message, so the test can check that the run ended with
// "Succeed!".
class SilentUi : public RunUi {
  public:
    void show_error(const std::string&, const std::string& message) override { last = message; }
    void show_info(const std::string& message) override { last = message; }
    void set_busy(bool) override {}
    std::string last;
};

// The fixture folder under ONDREL_FIXTURES, the maker label given to the run, and the name of the
// export file in that folder.
struct Maker {
    const char* folder;
    const char* label;
    const char* export_name;
};

const Maker kMakers[] = {
    {"canon", "Canon", "book.abk"},           {"km", "KM", "book.csv"},
    {"samsung", "Samsung (XOA)", "book.csv"}, {"fujixerox", "Fuji Xerox", "book.csv"},
    {"xerox", "Xerox", "book.csv"},           {"lexmark", "Lexmark", "book.csv"},
    {"sharp", "Sharp", "book.csv"},
};

class MakerTest : public ::testing::TestWithParam<Maker> {};

// The export is copied into an empty folder, then converted in both layouts with no output path.
// Each result is compared byte for byte with the expected file.
TEST_P(MakerTest, ConvertsToBothLayoutsAsExpected) {
    const Maker& maker = GetParam();
    const std::string folder = std::string(ONDREL_FIXTURES) + "/" + maker.folder;
    testing::TempDir dir;
    const std::string input = dir.file(maker.export_name);
    std::filesystem::copy_file(folder + "/" + maker.export_name, input);
    for (const std::string type : {"Normal", "Speed"}) {
        SilentUi ui;
        std::ostringstream trace_text, errors;
        Trace trace(trace_text);
        const RunResult result =
            run_conversion({input, maker.label, type, "Local", ""}, ui, trace, errors);
        EXPECT_EQ(result, RunResult::succeeded) << type << ": " << errors.str();
        EXPECT_EQ(ui.last, "Succeed!");
        const std::string expected =
            folder + (type == "Normal" ? "/expected-normal.csv" : "/expected-speed.csv");
        EXPECT_EQ(testing::read_file(input + ".kovalt.csv"), testing::read_file(expected))
            << maker.label << " " << type;
        EXPECT_THAT(trace_text.str(),
                    ::testing::StartsWith(std::string(maker.label) + " converter created!\n"));
    }
    // Reading leaves nothing beside the export.
    EXPECT_EQ(dir.listing(),
              std::string(maker.export_name) + "\n" + maker.export_name + ".kovalt.csv\n");
}

// Each instance is named after its folder, so a failure names the maker.
INSTANTIATE_TEST_SUITE_P(Makers, MakerTest, ::testing::ValuesIn(kMakers),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace ondrel
