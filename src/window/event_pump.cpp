/*
 * Handles pending window events at most once per interval, and leaves clicks and keys queued when
 * user input waits.
 */
#include "window/event_pump.h"

#include <QApplication>

namespace ondrel {

bool EventPump::pump() {
    // The clock is invalid until its first restart, so the first call always pumps.
    if (clock_.isValid() && clock_.elapsed() < every_ms_) return false;
    QApplication::processEvents(input_ == UserInput::waits ? QEventLoop::ExcludeUserInputEvents
                                                           : QEventLoop::AllEvents);
    clock_.restart();
    return true;
}

}  // namespace ondrel
