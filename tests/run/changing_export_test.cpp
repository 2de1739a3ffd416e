// An export that changes while it is converted: the conversion reads one open file, and fails
// when that file is truncated, appended to or written meanwhile, writing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "records/trace.h"
#include "run/conversion_run.h"
#include "support/block_size.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"

namespace ondrel {
namespace {

std::string xerox_export(std::size_t contacts) {
    std::string text = "DisplayName,FaxNumber,E-mailAddress\n";
    for (std::size_t n = 1; n <= contacts; ++n) {
        text += "Name " + std::to_string(n) + ",0312" + std::to_string(n) + ",\n";
    }
    return text;
}

// A trace that does something to the export once a line holding `when` is traced.
class TraceThatActs : public std::stringbuf {
public:
    TraceThatActs(std::string when, std::function<void()> act)
        : when_(std::move(when)), act_(std::move(act)) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize written = std::stringbuf::xsputn(text, count);
        if (!done_ && std::string_view(text, static_cast<std::size_t>(count)).find(when_) !=
                          std::string_view::npos) {
            done_ = true;
            act_();
        }
        return written;
    }

private:
    std::string when_;
    std::function<void()> act_;
    bool done_ = false;
};

// A window that does something to the export while the records come in, batch by batch.
class UiThatActs : public testing::FakeUi {
public:
    explicit UiThatActs(std::function<void()> act) : act_(std::move(act)) {}
    void keep_responsive() override {
        if (!done_) act_();
        done_ = true;
    }

private:
    std::function<void()> act_;
    bool done_ = false;
};

void append_to(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

class ChangingExport : public ::testing::Test {
protected:
    ChangingExport() : book(dir.write("book.csv", xerox_export(20000))) {}

    // Runs a conversion to an output that exists already; its failure, or "no error".
    std::string convert(testing::FakeUi& ui, Trace& trace) {
        output = dir.write("out.csv", "the earlier import\n");
        std::ostringstream errors;
        testing::run_shown({{book, "Xerox"}}, {"Normal", "Local", output}, ui, trace, errors);
        return errors.str();
    }

    testing::TempDir dir;
    std::string book;
    std::string output;
};

TEST_F(ChangingExport, AnExportTruncatedOrAppendedToWhileItIsReadFailsAndWritesNothing) {
    const std::function<void(const std::string&)> changes[] = {
        [](const std::string& path) { std::filesystem::resize_file(path, 1000); },
        [](const std::string& path) { append_to(path, "Late,1,\n"); },
    };
    for (const auto& change : changes) {
        for (const bool quiet : {true, false}) {
            book = dir.write("book.csv", xerox_export(20000));
            std::ostream nowhere(nullptr);
            Trace quiet_trace(nowhere);
            TraceThatActs acting("Name 5000", [&] { change(book); });
            std::ostream traced(&acting);
            Trace trace(traced);
            UiThatActs ui([&] {
                if (quiet) change(book);
            });
            EXPECT_EQ(convert(ui, quiet ? quiet_trace : trace),
                      book + ": the export changed while it was read\n")
                << (quiet ? "quiet" : "traced");
            EXPECT_EQ(testing::read_file(output), "the earlier import\n");
            EXPECT_EQ(dir.listing(), "book.csv\nout.csv\n");
        }
    }
}

// Traced, the export is read twice: both readings read the file opened, so a file renamed
// over the export during the first changes nothing, and one appended to fails.
TEST_F(ChangingExport, TheTracedRunReadsTheFileItOpenedTwice) {
    const std::string other = dir.write("other.csv", xerox_export(3));
    TraceThatActs acting("Name 10000", [&] { std::filesystem::rename(other, book); });
    std::ostream traced(&acting);
    Trace trace(traced);
    testing::FakeUi ui;
    EXPECT_EQ(convert(ui, trace), "");
    EXPECT_EQ(ui.last_summary,
              "20000 of 20000 contacts converted, 0 left out; written to " + output);
    EXPECT_NE(testing::read_file(output).find("Name 20000"), std::string::npos);

    book = dir.write("book.csv", xerox_export(20000));
    TraceThatActs appending("Name 10000", [&] { append_to(book, "Late,1,\n"); });
    std::ostream appended(&appending);
    Trace appended_trace(appended);
    EXPECT_EQ(convert(ui, appended_trace), book + ": the export changed while it was read\n");
    EXPECT_EQ(testing::read_file(output), "the earlier import\n");
}

}  // namespace
}  // namespace ondrel
