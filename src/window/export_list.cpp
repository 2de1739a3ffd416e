/*
 * Keeps the fleet dialog's exports as the rows of a flat table model, one row per file identity.
 * Adding goes through new_entry, which turns each path into an absolute native path and a file key
 * and skips keys already listed. append then inserts all the new rows in one batch. Rows are
 * changed in place through change or change_listed, and each change signals its whole row so the
 * view repaints it. Cells are made from each FleetExport's state, and its counts show only once it
 * is ready or converted.
 */
#include "window/export_list.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <string>

#include "platform/files.h"

namespace ondrel {
namespace {

// The columns in view order; indexes 2 to 5, Contacts to Warnings, are the counted ones.
const std::array<const char*, 8> kTitles = {"Export",     "Maker",    "Contacts", "Left out",
                                            "Duplicates", "Warnings", "State",    "Encoding"};
// The range of counted columns, which data aligns to the right.
constexpr int kFirstCount = 2;
constexpr int kLastCount = 5;

QString count(std::size_t n) {
    return QString::number(n);
}

QString cell(const FleetExport& e, int column) {
    // Counts stay blank until the export is ready or converted, so an unread or failed row shows
    // no figures.
    const bool counted = e.ready();
    switch (column) {
        case 0:
            return e.path;
        case 1:
            if (!e.maker.isEmpty()) return e.maker;
            // A row whose content was looked at and gave no maker says so; a row not yet looked at
            // is blank.
            return e.recognised ? QString("not recognised") : QString();
        case 2:
            return counted ? count(e.contacts) : QString();
        case 3:
            return counted ? count(e.left_out) : QString();
        case 4:
            // Duplicates stay blank, even on a ready row, until a merge look has set them.
            return counted && e.duplicates ? count(*e.duplicates) : QString();
        case 5:
            return counted ? count(e.warnings) : QString();
        case 6:
            return state_text(e);
        // Column 7 and any index past it give the encoding text.
        default:
            return encoding_text(e);
    }
}

}  // namespace

QString encoding_text(const FleetExport& fleet_export) {
    // An encoding chosen by hand wins over the one a look found.
    if (!fleet_export.encoding.isEmpty()) return fleet_export.encoding + " (chosen)";
    if (!fleet_export.read_as.isEmpty()) return fleet_export.read_as + " (found)";
    return "as read";
}

QString state_text(const FleetExport& fleet_export) {
    switch (fleet_export.state) {
        case FleetExport::State::unread:
            return "looking...";
        case FleetExport::State::ready:
            return "ready";
        case FleetExport::State::failed:
            return "failed: " + fleet_export.message;
        case FleetExport::State::converted:
            return "converted";
    }
    // A value outside the four states gives an empty string.
    return {};
}

std::optional<FleetExport> ExportList::new_entry(const QString& file) {
    FleetExport fleet_export;
    fleet_export.path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // Two names of one file give one key, so the file is listed once.
    fleet_export.key = file_key(fleet_export.path.toStdString());
    // The key is taken at once, so a file given twice in one call is also listed once.
    if (!keys_.insert(fleet_export.key).second) return std::nullopt;
    // Ids only grow and are never reused, so change_listed still finds a row by id after other
    // rows were removed.
    fleet_export.id = next_id_++;
    return fleet_export;
}

bool ExportList::add(const QStringList& files) {
    std::vector<FleetExport> added;
    for (const QString& file : files) {
        if (std::optional<FleetExport> entry = new_entry(file)) added.push_back(std::move(*entry));
    }
    return append(std::move(added));
}

bool ExportList::add_unreadable(const QStringList& folders, const QString& why) {
    std::vector<FleetExport> added;
    for (const QString& folder : folders) {
        std::optional<FleetExport> entry = new_entry(folder);
        if (!entry) continue;
        FleetExport& fleet_export = *entry;
        // Marked recognised so no maker is looked for in a folder, and left without a maker so
        // mark_unread keeps it failed.
        fleet_export.recognised = true;
        fleet_export.state = FleetExport::State::failed;
        fleet_export.message = why;
        added.push_back(std::move(fleet_export));
    }
    return append(std::move(added));
}

bool ExportList::append(std::vector<FleetExport> added) {
    if (added.empty()) return false;
    const int first = static_cast<int>(exports_.size());
    // One insertion covers every new row: with 3 rows listed and 2 added, rows 3 to 4.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (FleetExport& e : added) exports_.push_back(std::move(e));
    endInsertRows();
    return true;
}

void ExportList::remove(std::size_t row) {
    // Expects a listed row. Its key is freed, so the same file can be added again later.
    keys_.erase(exports_[row].key);
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    exports_.erase(exports_.begin() + static_cast<std::ptrdiff_t>(row));
    endRemoveRows();
}

void ExportList::mark_unread() {
    for (std::size_t row = 0; row < exports_.size(); ++row) {
        FleetExport& e = exports_[row];
        // Failed rows without a maker stay failed; ready and converted rows, and failures that
        // have a maker, are looked at again.
        if (e.state != FleetExport::State::failed || !e.maker.isEmpty()) {
            e.state = FleetExport::State::unread;
            changed(row);
        }
    }
}

std::vector<std::size_t> ExportList::ready_rows() const {
    std::vector<std::size_t> ready;
    for (std::size_t row = 0; row < exports_.size(); ++row) {
        if (exports_[row].ready()) ready.push_back(row);
    }
    return ready;
}

void ExportList::changed(std::size_t row) {
    const int at = static_cast<int>(row);
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
}

int ExportList::rowCount(const QModelIndex& parent) const {
    // Rows have no children: a valid parent gives none.
    return parent.isValid() ? 0 : static_cast<int>(exports_.size());
}

int ExportList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kTitles.size());
}

QVariant ExportList::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const FleetExport& e = exports_[static_cast<std::size_t>(index.row())];
    // The tooltip repeats the cell, so a cut-off path can be read in full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return cell(e, index.column());
    if (role == Qt::TextAlignmentRole && index.column() >= kFirstCount &&
        index.column() <= kLastCount) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ExportList::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only column titles exist; rows have no headers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(kTitles.size())) return {};
    return QString(kTitles[static_cast<std::size_t>(section)]);
}

}  // namespace ondrel
