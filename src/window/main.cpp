#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <iostream>
#include <string>

#include "app/version.h"
#include "platform/console.h"
#include "platform/file_size_limit.h"
#include "platform/standard_streams.h"
#include "window/MainFrame.h"
#include "window/screen_placement.h"

namespace {

// "ondrel --help" and "ondrel --version" answer on the console, without opening a window.
bool answers_on_the_console(int argc, char** argv) {
    if (argc != 2) return false;
    const std::string arg = argv[1];
    if (arg != "-h" && arg != "--help" && arg != "--version" &&
        !ondrel::is_system_help_switch(arg)) {
        return false;
    }
    ondrel::attach_to_parent_console();
    if (arg == "--version") {
        std::cout << "ondrel " << ondrel::kVersionNumber << '\n' << ondrel::kLicenceLine << '\n';
    } else {
        std::cout << "usage: ondrel [--quiet] [FILE...]\n"
                     "       ondrel -h | --help | --version\n"
                     "\n"
                     "Opens the window that converts a printer's address-book export to a Kovalt\n"
                     "Teravane contact import; with FILE, that export is opened in it, and with\n"
                     "several (or a folder), the dialog for several exports. The window traces\n"
                     "what it does on standard output; --quiet keeps it silent (the desktop\n"
                     "menu starts it so). The same conversion runs from the command line as\n"
                     "ondrel-convert.\n";
    }
    std::cout.flush();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ondrel::keep_standard_streams_open();
    ondrel::fail_writes_past_the_size_limit();
    if (answers_on_the_console(argc, argv)) return 0;
    QApplication app(argc, argv);
    // Where the choices remembered between starts are kept.
    QCoreApplication::setOrganizationName("Ondrel");
    QCoreApplication::setApplicationName("ondrel");
    QApplication::setWindowIcon(QIcon(":/ondrel.png"));
    // Lets the desktop match the window to its launcher and icon.
    QGuiApplication::setDesktopFileName("org.ondrel.Ondrel");
    const QSize window_size(500, 400);
    ondrel::fit_application_font(window_size);
    QWidget root;
    root.setFixedSize(window_size);
    // Started from a menu, the trace would go to the system's log: names and numbers of
    // customers kept where nobody asked for them.
    const auto [quiet, files] = ondrel::window_arguments(QCoreApplication::arguments().mid(1));
    std::ostream nowhere(nullptr);
    ondrel::QtDialogs dialogs;
    ondrel::Trace trace(quiet ? nowhere : std::cout);
    ondrel::MainFrame frame(&root, dialogs, trace, quiet ? nowhere : std::cerr);
    // 100 pixels from the screen's corner, unless a small screen at 150% would cut its bottom
    // off there: placed before it shows (its frame estimated), and again once the frame is
    // known, which some systems tell only in the event loop.
    ondrel::place_on_screen(&root, QPoint(100, 100));
    root.show();
    QTimer::singleShot(0, &root, [&root] { ondrel::place_on_screen(&root, QPoint(100, 100)); });
    // "ondrel FILE", as a file manager's "Open With" starts it: the file opened as if chosen;
    // several files (or a folder) go to the fleet dialog.
    if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
        frame.open_export(files.front());
    } else if (!files.isEmpty()) {
        frame.open_fleet(files);
    }
    return app.exec();
}
