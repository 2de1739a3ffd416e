// What a run asks of whoever drives it (the window or the command) while it runs: to keep a
// window painting, to show how far it has come, and whether the user stopped it. What happened
// is the run's outcome, which the driver then presents in its own way.
#pragma once

#include <cstddef>
#include <string>

namespace ondrel {

class RunUi {
public:
    virtual ~RunUi() = default;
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
