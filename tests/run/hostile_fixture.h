// A Canon export and a run of it, for the tests of hostile paths and inputs.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/conversion_run.h"
#include "support/fake_run_ui.h"
#include "support/temp_dir.h"
#include "support/trace_capture.h"

namespace ondrel {

// A Canon export holding one contact with one dial number; `run()` converts it whenever no other
// input is given.
inline const std::string kBook = "subdbid: 1\nuuid: u1\ncn: Desk\ndialdata: 111\n";
// The Speed import that `kBook` converts to, with CRLF line ends; tests compare written outputs
// with it byte for byte.
inline const std::string kOutput =
    "RecordType,DisplayName,Furigana,FaxSpeedDialCode,Notes,FaxSpeedDialEntries\r\n"
    "FaxSpeedDial,Desk,,0,,111|\r\n";

class HostileTest : public ::testing::Test {
protected:
    // Clears the fake window's events, the error stream and the captured trace first, so each
    // check sees only this run's messages; converts as Canon in the Speed layout, from `book` when
    // `input` is empty.
    RunResult run(const std::string& output, const std::string& report = "",
                  const std::string& input = "") {
        ui.events.clear();
        errors.str("");
        capture.take();
        RunSettings settings{"Speed", "Local", output};
        settings.report = report;
        return testing::run_shown({{input.empty() ? book : input, "Canon"}}, settings, ui,
                                  capture.trace, errors)
            .result;
    }

    // `dir` is declared before `book` and so is built first: `book`'s initializer writes its file
    // into `dir`.
    testing::TempDir dir;
    std::string book = dir.write("book.abk", kBook);
    testing::FakeUi ui;
    testing::TraceCapture capture;
    std::ostringstream errors;
};

}  // namespace ondrel
