// The boxes and cursor of a conversion run, recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include "app/run/run_ui.h"

namespace ondrel::testing {

class FakeUi : public RunUi {
public:
    void show_error(const std::string& title, const std::string& message) override {
        events.push_back("error " + title + ": " + message);
    }
    void show_info(const std::string& message, const std::string& summary,
                   const std::function<std::string()>& details,
                   const ResultCounts& counts) override {
        events.push_back("info " + message);
        last_summary = summary;
        last_details = details();
        last_counts = counts;
    }
    void set_busy(bool busy) override { events.push_back(busy ? "busy" : "normal"); }

    std::vector<std::string> events;
    std::string last_summary, last_details;
    ResultCounts last_counts;
};

}  // namespace ondrel::testing
