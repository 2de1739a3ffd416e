// What the conversion run needs from whoever drives it: the window or the command.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ondrel {

// How many contacts a finished conversion wrote and left out, for how its box looks.
struct ResultCounts {
    std::size_t written = 0;
    std::size_t left_out = 0;
    // Duplicates, conflicts and warnings: more to see in the report.
    std::size_t noted = 0;
};

class RunUi {
public:
    virtual ~RunUi() = default;
    virtual void show_error(const std::string& title, const std::string& message) = 0;
    // An information box without a title of its own: the message, a one-line `summary`
    // under it and `details` (several lines) to be shown on request. The details are made only
    // when asked for: a million contacts left out make a long text.
    virtual void show_info(const std::string& message, const std::string& summary,
                           const std::function<std::string()>& details,
                           const ResultCounts& counts) = 0;
    // Whether the details of show_info may be asked for: without them and without a report,
    // the contacts left out are only counted, however many.
    virtual bool shows_details() const { return true; }
    // Told just before show_info of a finished run: `save` writes its report at a path (the page
    // for "*.html", else the CSV), failing with a ConversionError; `proposed` is the page's
    // name beside the import. Valid until show_info returns: a window's result box offers it.
    virtual void offer_report(const std::string& /*proposed*/,
                              const std::function<void(const std::string& path)>& /*save*/) {}
    // Busy (wait) cursor on or off, followed by a display update so that it shows at once.
    virtual void set_busy(bool busy) = 0;
    // Called now and then while a long conversion runs: a window repaints here.
    virtual void keep_responsive() {}
    // How far the reading of export `export_index` (its name as the user gave it) has come:
    // the contacts read, and the share of its bytes (0 to 1); told with keep_responsive.
    virtual void show_progress(std::size_t /*export_index*/, const std::string& /*name*/,
                               std::size_t /*contacts_read*/, double /*share_read*/) {}
    // Asked with keep_responsive: true stops the run, which then writes nothing.
    virtual bool cancel_requested() { return false; }
};

}  // namespace ondrel
