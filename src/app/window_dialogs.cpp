#include "window_dialogs.h"

#include <QFileDialog>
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

void QtDialogs::error_box(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::critical(parent, title, message);
}

void QtDialogs::info_box(QWidget* parent, const QString& message, const QString& summary,
                         const QString& details) {
    QMessageBox box(QMessageBox::Information, QString(), message, QMessageBox::Ok, parent);
    box.setInformativeText(summary);
    if (!details.isEmpty()) box.setDetailedText(details);
    box.exec();
}

}  // namespace ondrel
