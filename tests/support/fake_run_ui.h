// A run's progress asked of nobody, and its outcome presented as a driver would, recorded
// instead of shown.
#pragma once

#include <string>
#include <vector>

#include "run/conversion_run.h"
#include "run/report_box.h"
#include "run/run_ui.h"

namespace ondrel::testing {

class FakeUi : public RunUi {
public:
    // The outcome's box, as both drivers word it: "error Error: <failure>", or "info Succeed!"
    // (or "Failed!") with the summary, the details and the counts; nothing for none.
    void present(const RunOutcome& outcome) {
        if (!outcome.failure.empty()) {
            events.push_back(std::string("error ") + kErrorTitle + ": " + outcome.failure);
            return;
        }
        if (!outcome.report) return;
        events.push_back(std::string("info ") + result_message(outcome));
        last_summary = report_summary(*outcome.report);
        last_details = report_details(*outcome.report);
        last_counts = result_counts(*outcome.report);
    }

    std::vector<std::string> events;
    std::string last_summary, last_details;
    ResultCounts last_counts;
};

// Runs the exports and presents the outcome to `ui`.
inline RunOutcome run_shown(const std::vector<ExportInput>& inputs, const RunSettings& settings,
                            FakeUi& ui, Trace& trace, std::ostream& errors) {
    RunOutcome outcome = run(inputs, settings, ui, trace, errors);
    ui.present(outcome);
    return outcome;
}

}  // namespace ondrel::testing
