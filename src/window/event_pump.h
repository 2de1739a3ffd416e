// How both windows stay responsive while a run reads: the run calls RunUi::keep_responsive
// between batches of records, and the window's EventPump handles its events there. The main
// window lets clicks and keys wait for the end of its run (it offers nothing to do meanwhile);
// the fleet dialog handles them, since its Cancel and its changes must reach the controller,
// which refuses every change while it converts and stops a look at any change.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

namespace ondrel {

class EventPump {
public:
    enum class UserInput { waits, handled };

    // Handles the events at the first call, so that a click made before the run began is seen
    // however short the run is, then at most every `every_ms`: each time costs a layout of the
    // window, which a batch of a thousand contacts does not.
    EventPump(UserInput input, qint64 every_ms) : input_(input), every_ms_(every_ms) {}

    // True when it was time: the events were handled.
    bool pump();

private:
    UserInput input_;
    qint64 every_ms_;
    QElapsedTimer clock_;
};

}  // namespace ondrel
