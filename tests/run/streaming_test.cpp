// Large exports are read in blocks and converted a batch of records at a time: what is cut by
// a block's or a batch's end must convert, and fail, exactly as it would in one piece.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "reading/text_stream.h"
#include "records/contact_record.h"
#include "run/conversion_run.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {
namespace {

// What a run made of an export: its output (or "no output") and its messages.
struct Result {
    std::string output;
    std::string errors;
    std::string trace;
};

Result convert(const std::string& path, bool quiet, const std::string& type = "Normal",
               const std::string& encoding = "") {
    testing::FakeUi ui;
    testing::TraceCapture capture;
    testing::QuietTrace quiet_trace;
    std::ostringstream errors;
    RunSettings settings{type, "Local", ""};
    settings.encoding = encoding;
    testing::run_shown({{path, "Xerox"}}, settings, ui, quiet ? quiet_trace.trace : capture.trace,
                       errors);
    const std::string output_path = path + ".kovalt.csv";
    std::error_code missing;
    Result result{std::filesystem::exists(output_path, missing) ? testing::read_file(output_path)
                                                                : "no output",
                  errors.str(), capture.take()};
    std::filesystem::remove(output_path, missing);
    return result;
}

constexpr const char* kHeader = "DisplayName,FaxNumber,E-mailAddress\n";

// Records "Name <n>,<n>," after the header, until the export has `lines` lines or `bytes`
// bytes; with the name last ("<n>,,Name <n>"), a short line lacks the name.
std::string records(std::size_t lines, std::size_t bytes = std::string::npos,
                    bool name_last = false) {
    std::string text = name_last ? "FaxNumber,E-mailAddress,DisplayName\n" : kHeader;
    for (std::size_t n = 1; n < lines && text.size() < bytes; ++n) {
        const std::string number = std::to_string(n);
        text += name_last ? number + ",,Name " + number + "\n"
                          : "Name " + number + "," + number + ",\n";
    }
    return text;
}

std::string row(const std::string& name, const std::string& fax) {
    return "Single,," + name + ",,,," + fax + ",,,,21,NA,,,,,,Local,Local,,\r\n";
}

TEST(Streaming, WhatABlockEndCutsConvertsAsOnePiece) {
    struct Case {
        const char* what;
        std::string before;  // the last bytes of the first block
        std::string after;   // the first bytes of the next one
        std::string row;     // the row they make
    };
    const Case cases[] = {
        {"a CR LF", "Cut,1\r", "\n", row("Cut", "1")},
        {"a quoted value over two lines", "\"Cut\r\n", "Here\",2\n", row("\"Cut\nHere\"", "2")},
        {"a character", "M\xC3", "\xBCller,3\n", row("M\xC3\xBCller", "3")},
        {"a doubled quote", "\"Cut \"", "\" Here\",4\n", row("\"Cut \"\" Here\"", "4")},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        std::string text = records(std::string::npos, export_block_bytes() - c.before.size() - 40);
        text +=
            std::string(export_block_bytes() - c.before.size() - text.size() - 4, 'x') + ",9,\n";
        text += c.before + c.after + "Last,5\n";
        ASSERT_EQ(text.find(c.after, export_block_bytes() - c.before.size()), export_block_bytes())
            << c.what;
        const std::string path = dir.write("book.csv", text);
        // UTF-8 is read in place; Windows-1252 is decoded a block at a time.
        for (const std::string encoding : {"", "windows-1252"}) {
            if (!encoding.empty() && c.row.find('\xC3') != std::string::npos) continue;
            for (const bool quiet : {false, true}) {
                const Result result = convert(path, quiet, "Normal", encoding);
                EXPECT_EQ(result.errors, "") << c.what;
                EXPECT_NE(result.output.find("\r\n" + c.row + row("Last", "5")), std::string::npos)
                    << c.what << (quiet ? ", quiet " : ", traced ") << encoding;
            }
        }
    }
}

TEST(Streaming, AFailureLateInALargeExportIsTheOneOfTheWholeExport) {
    struct Case {
        const char* what;
        std::string end;      // after 40,000 lines
        std::string failure;  // after "<path>: "
        bool early_short_record;
    };
    const Case cases[] = {
        {"a quote never closed", "\"Open,1\n", "line 40001: a quoted value is never closed", false},
        {"a NUL", std::string("Nul\0,1\n", 7), "line 40001: NUL character at column 4", false},
        {"a bad byte", "M\xFCller,1\n",
         "line 40001: byte 0xFC at offset " + std::to_string(records(40000).size() + 1) +
             " is not valid UTF-8",
         false},
        // The mapping's failure in an early batch waits: the reading's comes first.
        {"a short record early, a quote never closed last", "\"1,,Open\n",
         "line 40001: a quoted value is never closed", true},
        {"a short record early", "1,,Last\n", "line 3: the record has no \"DisplayName\" value",
         true},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        std::string text = records(40000, std::string::npos, c.early_short_record) + c.end;
        if (c.early_short_record) text.replace(text.find("2,,Name 2\n"), 10, "2\n");
        const std::string path = dir.write("book.csv", text);
        for (const bool quiet : {false, true}) {
            const Result result = convert(path, quiet, "Normal");
            EXPECT_TRUE(result.output == "no output") << c.what;
            EXPECT_EQ(result.errors, path + ": " + c.failure + "\n")
                << c.what << (quiet ? ", quiet" : ", traced");
        }
    }
}

TEST(Streaming, ABadByteLateComesBeforeAnEarlierFailureOfTheReading) {
    testing::TempDir dir;
    std::string text = records(100000) + "\xFF\n";  // two blocks and more
    text.replace(text.find("Name 2,2,\n"), 10, "\"Open,2,\n");
    const std::string path = dir.write("book.csv", text);
    for (const bool quiet : {false, true}) {
        const Result result = convert(path, quiet);
        EXPECT_EQ(result.errors, path + ": line 100001: byte 0xFF at offset " +
                                     std::to_string(text.size() - 2) + " is not valid UTF-8\n")
            << (quiet ? "quiet" : "traced");
    }
}

// A NUL is wrong in any encoding, and nothing after it need be read: an export of zeros would
// never end its first line.
TEST(Streaming, ANulEarlyComesBeforeALateBadByte) {
    testing::TempDir dir;
    std::string text = records(100000) + "\xFF\n";
    text.replace(text.find("Name 2,2,\n"), 10, std::string("Nul\0,2,\n", 8));
    const std::string path = dir.write("book.csv", text);
    for (const std::string encoding : {"", "windows-1252"}) {
        for (const bool quiet : {false, true}) {
            const Result result = convert(path, quiet, "Normal", encoding);
            EXPECT_EQ(result.errors, path + ": line 3: NUL character at column 4\n")
                << (quiet ? "quiet " : "traced ") << encoding;
        }
    }
}

TEST(Streaming, ABadByteAnywhereFailsBeforeAnyRecordIsTraced) {
    testing::TempDir dir;
    const std::string path = dir.write("book.csv", records(40000) + "\xFF\n");
    const Result result = convert(path, false);
    EXPECT_EQ(result.trace.find("DisplayName="), std::string::npos);
    EXPECT_NE(result.errors.find("byte 0xFF"), std::string::npos);
}

// The compact stores of one batch hold 4 GiB; with the limit lowered, an export many times
// the limit still converts, and a record larger than it fails.
class LimitLowered {
public:
    explicit LimitLowered(std::size_t limit) : saved_(compact_store_limit()) {
        compact_store_limit() = limit;
    }
    ~LimitLowered() { compact_store_limit() = saved_; }

private:
    std::size_t saved_;
};

TEST(Streaming, AnExportLargerThanTheStoresConvertsWhileARecordThatLargeFails) {
    testing::TempDir dir;
    const LimitLowered limit(4096);
    // Fax numbers of three digits and more: no warning either.
    std::string text = kHeader;
    for (int n = 1; n < 1000; ++n) {
        text += "Name " + std::to_string(n) + "," + std::to_string(n + 100) + ",\n";
    }
    const std::string many = dir.write("many.csv", text);
    for (const bool quiet : {false, true}) {
        const Result result = convert(many, quiet);
        EXPECT_EQ(result.errors, "");
        EXPECT_NE(result.output.find(row("Name 999", "1099")), std::string::npos);
    }
    const std::string large =
        dir.write("large.csv", std::string(kHeader) + std::string(5000, 'x') + ",1,\n");
    for (const bool quiet : {false, true}) {
        const Result result = convert(large, quiet);
        EXPECT_TRUE(result.output == "no output");
        EXPECT_EQ(result.errors, large + ": line 2: the export is too large to convert\n");
    }
}

}  // namespace
}  // namespace ondrel
