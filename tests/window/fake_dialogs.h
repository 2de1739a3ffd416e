// The window's dialogs and boxes, answered by the test: each call is noted, each answer taken
// from the test's list (a cancelled dialog when the list is empty).
#pragma once

#include <QStringList>
#include <QWidget>
#include <deque>
#include <vector>

#include "window/window_dialogs.h"

namespace ondrel::testing {

// One file or folder dialog's arguments, kept so a test can check what was proposed; open_folder
// leaves filter empty.
struct DialogCall {
    QString title, folder, filter;
};

// Each method notes its call in a public field and pops the next queued answer, so a test queues
// answers before the action that shows the dialog.
class FakeDialogs : public ondrel::WindowDialogs {
public:
    QString open_file(QWidget*, const QString& title, const QString& folder,
                      const QString& filter) override {
        opened.push_back({title, folder, filter});
        // With no answer queued, the empty string comes back, which is a cancelled dialog's
        // answer.
        return take(open_answers, QString());
    }
    QString save_file(QWidget*, const QString& title, const QString& folder,
                      const QString& filter) override {
        saved.push_back({title, folder, filter});
        return take(save_answers, QString());
    }
    void error_box(QWidget* parent, const QString& title, const QString& message) override {
        boxes << "error " + title + ": " + message;
        // Samples the parent's cursor while the box is up. parent is dereferenced, so it must not
        // be null.
        cursor_during_box = parent->cursor().shape();
    }
    bool info_box(QWidget*, const QString& message, const QString& summary, const QString& details,
                  bool warning, bool offer_report) override {
        boxes << (warning ? "warning " : "info ") + message;
        info_summary = summary;
        info_details = details;
        report_offered = offer_report;
        // Short-circuiting takes a report answer only when a report is offered; otherwise the
        // queued answer waits for a later box.
        return offer_report && take(report_answers, false);
    }
    void open_in_browser(QWidget*, const QString& path) override { in_browser << path; }
    QStringList open_files(QWidget*, const QString& title, const QString& folder,
                           const QString& filter) override {
        opened.push_back({title, folder, filter});
        return take(open_files_answers, QStringList());
    }
    QString open_folder(QWidget*, const QString& title, const QString& folder) override {
        // Folder choices go into the same opened list as file dialogs, keeping every open call in
        // one order.
        opened.push_back({title, folder, {}});
        return take(folder_answers, QString());
    }
    ReplaceAnswer replace_question(QWidget*, const QString& question, bool offer_another) override {
        questions << question;
        offered_another.push_back(offer_another);
        // offered_another lines up with questions by index. Without a queued answer, the question
        // is cancelled.
        return take(replace_answers, ReplaceAnswer::cancel);
    }

    std::deque<QString> open_answers, save_answers, folder_answers;
    std::deque<QStringList> open_files_answers;
    std::deque<ReplaceAnswer> replace_answers;
    std::deque<bool> report_answers;  // whether "Save report..." is pressed
    bool report_offered = false;
    QStringList in_browser;
    std::vector<DialogCall> opened, saved;
    QStringList boxes, questions;
    std::vector<bool> offered_another;
    QString info_summary, info_details;
    // Stays ArrowCursor until an error box is shown.
    Qt::CursorShape cursor_during_box = Qt::ArrowCursor;

private:
    template <typename T>
    static T take(std::deque<T>& answers, T none) {
        // An empty queue gives the caller's fallback, so a dialog the test did not answer acts as
        // cancelled.
        if (answers.empty()) return none;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace ondrel::testing
