// The modal dialogs and message boxes of the window, behind a seam that tests can answer.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMessageBox;
class QWidget;

namespace ondrel {

// The boxes that QtDialogs shows, every text in them plain text.
std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& title,
                                            const QString& message);
std::unique_ptr<QMessageBox> make_info_box(QWidget* parent, const QString& message,
                                           const QString& summary, const QString& details,
                                           bool warning = false);
// "Replace", "Choose another file..." (with `offer_another`) and "Cancel", Cancel the default.
std::unique_ptr<QMessageBox> make_replace_box(QWidget* parent, const QString& question,
                                              bool offer_another);

// The answers to "replace the file?".
enum class ReplaceAnswer { replace, choose_another, cancel };

class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;
    // The chosen path, or "" when cancelled. `filter` is "Name (*.a *.b)".
    virtual QString open_file(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter) = 0;
    virtual QString save_file(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter) = 0;
    virtual void error_box(QWidget* parent, const QString& title, const QString& message) = 0;
    // An information box titled with the application's name: the message, one line under it
    // and a longer text shown on request; with `warning`, the warning icon instead of the
    // information icon. With `offer_report`, a "Save report..." button, and whether it was
    // pressed.
    virtual bool info_box(QWidget* parent, const QString& message, const QString& summary,
                          const QString& details, bool warning, bool offer_report) = 0;
    // Shows a file (a report page) in the system's browser.
    virtual void open_in_browser(QWidget* parent, const QString& path) = 0;
    // Several files at once, or none when cancelled.
    virtual QStringList open_files(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    // A folder, or "" when cancelled.
    virtual QString open_folder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // Whether to replace the files that `question` speaks of; with `offer_another`, another
    // file may be chosen instead.
    virtual ReplaceAnswer replace_question(QWidget* parent, const QString& question,
                                           bool offer_another) = 0;
};

// The toolkit's own dialogs and boxes.
class QtDialogs : public WindowDialogs {
public:
    QString open_file(QWidget* parent, const QString& title, const QString& folder,
                      const QString& filter) override;
    QString save_file(QWidget* parent, const QString& title, const QString& folder,
                      const QString& filter) override;
    void error_box(QWidget* parent, const QString& title, const QString& message) override;
    bool info_box(QWidget* parent, const QString& message, const QString& summary,
                  const QString& details, bool warning, bool offer_report) override;
    void open_in_browser(QWidget* parent, const QString& path) override;
    QStringList open_files(QWidget* parent, const QString& title, const QString& folder,
                           const QString& filter) override;
    QString open_folder(QWidget* parent, const QString& title, const QString& folder) override;
    ReplaceAnswer replace_question(QWidget* parent, const QString& question,
                                   bool offer_another) override;
};

}  // namespace ondrel
