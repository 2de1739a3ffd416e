#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <iostream>

#include "MainFrame.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
    ondrel::keep_standard_streams_open();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(":/ondrel.png"));
    // Lets the desktop match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName("org.ondrel.Ondrel");
    const QSize window_size(500, 400);
    ondrel::fit_application_font(window_size);
    QWidget root;
    root.setFixedSize(window_size);
    root.move(100, 100);
    ondrel::QtDialogs dialogs;
    ondrel::Trace trace(std::cout);
    ondrel::MainFrame frame(&root, dialogs, trace, std::cerr);
    root.show();
    // "ondrel FILE", as a file manager's "Open With" starts it: the file opened as if chosen.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) frame.open_export(arguments.at(1));
    return app.exec();
}
