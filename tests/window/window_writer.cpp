// The real window, offscreen, converting an export: "window_writer EXPORT OUTPUT" opens the
// export as a user would, chooses a normal book and starts; a test sends it signals while it
// writes. It ends when the conversion does.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <sstream>

#include "fake_dialogs.h"
#include "records/trace.h"
#include "window/MainFrame.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication application(argc, argv);
    QWidget root;
    ondrel::testing::FakeDialogs dialogs;
    std::ostringstream trace_text, errors;
    ondrel::Trace trace(trace_text);
    auto* frame = new ondrel::MainFrame(&root, dialogs, trace, errors);
    root.show();
    dialogs.open_answers.push_back(QString::fromLocal8Bit(argv[1]));
    frame->button_abk->click();
    frame->radio_normal->click();
    frame->entry_csv->setText(QString::fromLocal8Bit(argv[2]));
    frame->button_start->click();
    return dialogs.boxes == QStringList({"info Succeed!"}) ? 0 : 1;
}
