// The fleet dialog with a large export, on the offscreen platform: how long from adding the
// export until its table is shown, and, while it converts, the longest time without a chance to
// repaint. Usage: fleet_dialog_benchmark EXPORT OUTPUT
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <sstream>

#include "window/FleetDialog.h"
#include "window/fleet_table.h"
#include "window/window_dialogs.h"

namespace {

// Every dialog answered at once: a benchmark has nobody to ask.
class NoDialogs : public ondrel::WindowDialogs {
public:
    QString open_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString save_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    void error_box(QWidget*, const QString&, const QString& message) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    }
    bool info_box(QWidget*, const QString&, const QString&, const QString&, bool, bool) override {
        return false;
    }
    void open_in_browser(QWidget*, const QString&) override {}
    QStringList open_files(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString open_folder(QWidget*, const QString&, const QString&) override { return {}; }
    ondrel::ReplaceAnswer replace_question(QWidget*, const QString&, bool) override {
        return ondrel::ReplaceAnswer::replace;
    }
};

// The longest time between two ticks of a timer that wants to tick every millisecond: what the
// event loop, and so the repainting, waits at most.
class LongestPause {
public:
    LongestPause() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0 && now - last_ > longest_) longest_ = now - last_;
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = -1;
        longest_ = 0;
        timer_.start(1);
    }
    double stop_ms() {
        timer_.stop();
        return double(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 longest_ = 0;
};

// Lets the timer of LongestPause tick once.
void wait_for_tick() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Done>
void wait_until(Done done) {
    while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fleet_dialog_benchmark EXPORT OUTPUT\n");
        return 2;
    }
    NoDialogs dialogs;
    std::ostream nowhere(nullptr);
    ondrel::Trace trace(nowhere);
    ondrel::FleetDialog dialog(nullptr, dialogs, trace, nowhere);
    dialog.show();
    LongestPause pause;

    QElapsedTimer clock;
    clock.start();
    pause.start();
    // A tick first: the time that adding the exports itself takes is a pause too.
    wait_for_tick();
    dialog.add_exports({QString::fromLocal8Bit(argv[1])});
    wait_until([&] { return !dialog.looking(); });
    const double table_ms = double(clock.nsecsElapsed()) / 1e6;
    const double look_pause_ms = pause.stop_ms();
    const int rows = dialog.controller().table().rowCount();

    dialog.findChild<QLineEdit*>("output_path")->setText(QString::fromLocal8Bit(argv[2]));
    clock.restart();
    pause.start();
    dialog.convert_clicked();  // returns when done, having kept the events going
    const double convert_ms = double(clock.nsecsElapsed()) / 1e6;
    const double convert_pause_ms = pause.stop_ms();
    std::printf("%d\t%.0f\t%.0f\t%.0f\t%.0f\n", rows, table_ms, look_pause_ms, convert_ms,
                convert_pause_ms);
    return 0;
}
