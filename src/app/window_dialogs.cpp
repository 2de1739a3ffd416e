#include "window_dialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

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
    auto box =
        std::make_unique<QMessageBox>(warning ? QMessageBox::Warning : QMessageBox::Information,
                                      QString(), message, QMessageBox::Ok, parent);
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

void QtDialogs::info_box(QWidget* parent, const QString& message, const QString& summary,
                         const QString& details, bool warning) {
    make_info_box(parent, message, summary, details, warning)->exec();
}

}  // namespace ondrel
