#include "window/window_dialogs.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace ondrel {

QString QtDialogs::open_file(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtDialogs::save_file(QWidget* parent, const QString& title, const QString& folder,
                             const QString& filter) {
    // No default suffix: a name typed without an extension is used as typed.
    return QFileDialog::getSaveFileName(parent, title, folder, filter);
}

std::unique_ptr<QMessageBox> make_error_box(QWidget* parent, const QString& title,
                                            const QString& message) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, message, QMessageBox::Ok,
                                             parent);
    // Messages quote file names and values of the export: markup there must show as typed,
    // never as a heading or a link.
    box->setTextFormat(Qt::PlainText);
    return box;
}

std::unique_ptr<QMessageBox> make_info_box(QWidget* parent, const QString& message,
                                           const QString& summary, const QString& details,
                                           bool warning) {
    // Titled with the application's name: left to the system, the title would be the
    // program's file name.
    auto box =
        std::make_unique<QMessageBox>(warning ? QMessageBox::Warning : QMessageBox::Information,
                                      "Ondrel", message, QMessageBox::Ok, parent);
    box->setInformativeText(summary);
    if (!details.isEmpty()) box->setDetailedText(details);
    box->setTextFormat(Qt::PlainText);
    // The informative text's label keeps its own format: every label of the box is set.
    for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    return box;
}

void QtDialogs::error_box(QWidget* parent, const QString& title, const QString& message) {
    make_error_box(parent, title, message)->exec();
}

bool QtDialogs::info_box(QWidget* parent, const QString& message, const QString& summary,
                         const QString& details, bool warning, bool offer_report) {
    const std::unique_ptr<QMessageBox> box =
        make_info_box(parent, message, summary, details, warning);
    // Apart from OK and "Show Details...", at the box's start: Tab still goes from OK to
    // "Show Details...", as it always did.
    QAbstractButton* report =
        offer_report ? box->addButton("Save &report...", QMessageBox::HelpRole) : nullptr;
    // Esc closes the box as OK does, also with a second button.
    box->setEscapeButton(box->button(QMessageBox::Ok));
    box->exec();
    return report && box->clickedButton() == report;
}

void QtDialogs::open_in_browser(QWidget* parent, const QString& path) {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        error_box(parent, "Error", "No browser could show " + QDir::toNativeSeparators(path));
    }
}

QStringList QtDialogs::open_files(QWidget* parent, const QString& title, const QString& folder,
                                  const QString& filter) {
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString QtDialogs::open_folder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder);
}

std::unique_ptr<QMessageBox> make_replace_box(QWidget* parent, const QString& question,
                                              bool offer_another) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, "Ondrel", question,
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->addButton("&Replace", QMessageBox::AcceptRole);
    if (offer_another) box->addButton("C&hoose another file...", QMessageBox::ActionRole);
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    return box;
}

ReplaceAnswer QtDialogs::replace_question(QWidget* parent, const QString& question,
                                          bool offer_another) {
    const std::unique_ptr<QMessageBox> box = make_replace_box(parent, question, offer_another);
    box->exec();
    const QMessageBox::ButtonRole role = box->buttonRole(box->clickedButton());
    if (role == QMessageBox::AcceptRole) return ReplaceAnswer::replace;
    if (role == QMessageBox::ActionRole) return ReplaceAnswer::choose_another;
    return ReplaceAnswer::cancel;
}

}  // namespace ondrel
