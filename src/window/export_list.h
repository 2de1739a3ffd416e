// The fleet dialog's list of exports: each export with its maker and what its last look found,
// as a table model that the list view shows.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace ondrel {

// One export of the list, with what its last look found.
struct FleetExport {
    enum class State { unread, ready, failed, converted };
    std::uint64_t id = 0;
    QString path;             // as the system writes it
    std::string key;          // the file's identity (file_key), once
    QString maker;            // a vendor label, or "" when none is recognised or chosen
    bool recognised = false;  // whether its content was looked at for its maker
    // The text encoding chosen for it by hand ("" to read it as the command does), and the one
    // its last look found for it, if any.
    QString encoding;
    QString read_as;
    State state = State::unread;
    QString message;  // why it failed
    std::size_t contacts = 0;
    std::size_t left_out = 0;
    std::optional<std::size_t> duplicates;  // known from a look at the merge
    std::size_t warnings = 0;

    // Ready to convert (converted before, it may be converted again).
    bool ready() const { return state == State::ready || state == State::converted; }
};

class ExportList : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<FleetExport>& exports() const { return exports_; }
    std::size_t size() const { return exports_.size(); }
    bool empty() const { return exports_.empty(); }
    const FleetExport& operator[](std::size_t row) const { return exports_[row]; }

    // Adds the files not listed yet (one file under two names is listed once); their makers
    // are recognised when they are first looked at. False when none was new.
    bool add(const QStringList& files);
    // Adds the folders not listed yet as failed, with `why`; false when none was new.
    bool add_unreadable(const QStringList& folders, const QString& why);
    void remove(std::size_t row);
    // Whatever changes an export: shown at once.
    template <typename Change>
    void change(std::size_t row, Change change) {
        change(exports_[row]);
        changed(row);
    }
    // The export of that id, changed if it is still listed (the list may change during a look).
    template <typename Change>
    void change_listed(std::uint64_t id, Change change) {
        for (std::size_t row = 0; row < exports_.size(); ++row) {
            if (exports_[row].id == id) this->change(row, change);
        }
    }
    // Every export to be looked at anew, but those that failed for want of a maker.
    void mark_unread();
    std::vector<std::size_t> ready_rows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void changed(std::size_t row);
    // The entry of a file not listed yet, its key taken; nothing when it is listed.
    std::optional<FleetExport> new_entry(const QString& file);
    // Shows the exports added at the end of the list; false when there are none.
    bool append(std::vector<FleetExport> added);

    std::vector<FleetExport> exports_;
    // The listed files' keys: a folder of thousands of exports is listed in linear time.
    std::unordered_set<std::string> keys_;
    std::uint64_t next_id_ = 1;
};

// What an export's encoding column says: "windows-1252 (chosen)", "shift_jis (found)", or
// "as read" when neither.
QString encoding_text(const FleetExport& fleet_export);
// What an export's state column says: "ready", "failed: ...".
QString state_text(const FleetExport& fleet_export);

}  // namespace ondrel
