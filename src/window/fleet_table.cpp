/*
 * Collects what one look found and shows it as a Qt table. ImportLook keeps every row and note
 * back to back in one text buffer, with each Entry holding only offsets, sizes and flags; rows
 * written by a conversion can later be changed or dropped through row_changed, which appends the
 * new text and points the entry at it. FleetTable takes a whole look in show_look, builds its
 * columns from the look's header, and keeps two index lists: order_ (all entries, as last sorted)
 * and visible_ (order_ less the unnoted entries when only problems are shown). Conflict choices
 * are kept by entry index, so they survive sorting and filtering but are cleared by each new look.
 */
#include "window/fleet_table.h"

#include "merge/changed_rows.h"
#include "reading/csv_reader.h"
#include "window/shown_text.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QPalette>
#include <algorithm>
#include <numeric>

namespace ondrel {
namespace {

// The columns that say whom a row reaches come first, in this order.
constexpr std::string_view kFirstColumns[] = {"DisplayName", "FaxNumber", "FaxSpeedDialEntries",
                                              "EmailAddress"};

}  // namespace

// The header line is split as comma-separated fields; their positions are the field numbers that
// columns and cells use.
ImportLook::ImportLook(std::string_view header, QStringList export_names)
    : header_names(read_csv_fields(header, ',')), exports(std::move(export_names)) {}

void ImportLook::reserve(std::size_t export_bytes) {
    // Rows of about 80 bytes, from lines of about as many, and their notes: twice the export,
    // as growing the text of a large look copies all of it while the window waits. What is
    // reserved and not written takes no memory.
    text.reserve(2 * export_bytes);
    // For example, a 10,000-byte export reserves 20,000 bytes of text and 156 entries.
    entries.reserve(export_bytes / 64);
}

// Every entry that is not a written row counts as noted, as does a written row with a note. Only a
// written row is a conflict, when its note starts with "conflict: " or holds one after the "; "
// that watch_row joins notes with. The note starts where the row ends, at begin + size.
void ImportLook::add(std::uint32_t export_index, std::size_t line, Kind kind, std::string_view row,
                     std::string_view note) {
    entries.push_back(
        {export_index, static_cast<std::uint32_t>(line), kind,
         kind != Kind::written || !note.empty(),
         kind == Kind::written && (note.starts_with("conflict: ") ||
                                   note.find("; conflict: ") != std::string_view::npos),
         text.size(), static_cast<std::uint32_t>(row.size()),
         static_cast<std::uint32_t>(note.size())});
    text += row;
    text += note;
}

void ImportLook::watch_row(std::size_t export_index, std::size_t line, std::string_view row,
                           const std::vector<std::string>& notes) {
    std::string note;
    // For example, notes {"a", "conflict: b"} give "a; conflict: b", which add marks as a
    // conflict.
    for (const std::string& one : notes) note += (note.empty() ? "" : "; ") + one;
    // The index is taken before add pushes the entry, so it is the new entry's: the n-th watched
    // row is contact n.
    written_.push_back(static_cast<std::uint32_t>(entries.size()));
    add(static_cast<std::uint32_t>(export_index), line, Kind::written, row, note);
}

void ImportLook::row_changed(std::size_t contact, const RowChange& change) {
    // Contacts that were never watched are ignored.
    if (contact >= written_.size()) return;
    Entry& entry = entries[written_[contact]];
    // Row and note are copied out because the entry is about to point at new text appended at the
    // end; the old bytes stay in the buffer unused.
    const std::string row = text.substr(entry.begin, entry.size);
    std::string note = text.substr(entry.begin + entry.size, entry.note_size);
    if (change.drop) {
        // Left out by a person's choice: shown as what is left out is.
        entry.kind = Kind::left_out;
        entry.noted = true;
        note = "by hand, in a conflict";
        // A dropped row keeps only its display name; if the header has no such field or the row is
        // short, the name is empty.
        const std::vector<std::string> fields = read_csv_fields(row, ',');
        const auto name = std::find(header_names.begin(), header_names.end(), "DisplayName");
        const auto at = static_cast<std::size_t>(name - header_names.begin());
        const std::string shown = at < fields.size() ? fields[at] : std::string();
        entry.begin = text.size();
        entry.size = static_cast<std::uint32_t>(shown.size());
        entry.note_size = static_cast<std::uint32_t>(note.size());
        text += shown;
        text += note;
        return;
    }
    // The row is rewritten in the speed-dial layout when the header has that column, else in the
    // normal one.
    const bool speed = std::find(header_names.begin(), header_names.end(), "FaxSpeedDialEntries") !=
                       header_names.end();
    const std::string changed = changed_row(row, speed ? Layout::speed : Layout::normal, change);
    // The note is kept unchanged after the changed row, so note_size stays as it was.
    entry.begin = text.size();
    entry.size = static_cast<std::uint32_t>(changed.size());
    text += changed;
    text += note;
}

void ImportLook::add_left_out(const ConversionReport& report) {
    const auto add_list = [this](std::uint32_t index, const LeftOutList& list) {
        for (const LeftOut& left_out : list) {
            add(index, left_out.line, Kind::left_out, left_out.name, left_out.reason);
        }
    };
    // A single import reports one part, listed as export 0.
    if (!report.merged()) {
        if (!report.parts.empty()) add_list(0, report.parts.front().left_out);
        return;
    }
    // In a merge each part's entries take the part's index as their export index: its own
    // left-outs, then its duplicates, then what the merge's findings left out.
    for (std::uint32_t i = 0; i < report.parts.size(); ++i) {
        const ExportPart& part = report.parts[i];
        add_list(i, part.left_out);
        // d walks duplicate_of in step with duplicates, one reason per duplicate.
        std::size_t d = 0;
        for (const LeftOut& duplicate : part.findings.duplicates) {
            add(i, duplicate.line, Kind::duplicate, duplicate.name,
                duplicate_reason(report, part.findings.duplicate_of[d++]));
        }
        add_list(i, part.findings.left_out);
    }
}

FleetTable::FleetTable(QObject* parent) : QAbstractTableModel(parent) {}

// For example, the header "EmailAddress,Company,DisplayName" in a look without export names gives:
// Line, DisplayName, EmailAddress, Problem, Company.
void FleetTable::set_up_columns() {
    columns_.clear();
    if (!look_.exports.isEmpty()) columns_.push_back({Column::What::export_name, 0, "Export"});
    columns_.push_back({Column::What::line, 0, "Line"});
    const std::vector<std::string>& names = look_.header_names;
    std::vector<bool> placed(names.size(), false);
    for (const std::string_view first : kFirstColumns) {
        const auto at = std::find(names.begin(), names.end(), first);
        if (at == names.end()) continue;
        const auto field = static_cast<std::size_t>(at - names.begin());
        columns_.push_back({Column::What::field, field, q(*at)});
        placed[field] = true;
    }
    columns_.push_back({Column::What::note, 0, "Problem"});
    const bool conflicts = std::any_of(look_.entries.begin(), look_.entries.end(),
                                       [](const ImportLook::Entry& e) { return e.conflict; });
    // The Conflict column appears only when some entry is a conflict.
    if (conflicts) columns_.push_back({Column::What::choice, 0, "Conflict"});
    for (std::size_t field = 0; field < names.size(); ++field) {
        if (!placed[field]) columns_.push_back({Column::What::field, field, q(names[field])});
    }
}

// Choices are cleared because they are keyed by entry indexes of the old look, and the cached
// fields are dropped for the same reason.
void FleetTable::show_look(ImportLook look) {
    beginResetModel();
    look_ = std::move(look);
    choices_.clear();
    set_up_columns();
    order_.resize(look_.entries.size());
    std::iota(order_.begin(), order_.end(), 0u);
    cached_entry_ = SIZE_MAX;
    filter();
    endResetModel();
}

void FleetTable::clear() {
    // The empty look has no export names and an empty header, so columnCount is then 0.
    show_look(ImportLook("", {}));
}

void FleetTable::filter() {
    visible_.clear();
    // Walking order_ keeps the last sort while filtering.
    for (const std::uint32_t entry : order_) {
        if (!only_problems_ || look_.entries[entry].noted) visible_.push_back(entry);
    }
}

void FleetTable::set_only_problems(bool only) {
    if (only == only_problems_) return;
    beginResetModel();
    only_problems_ = only;
    filter();
    endResetModel();
}

int FleetTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int FleetTable::columnCount(const QModelIndex& parent) const {
    // A header of at most one field shows no columns at all.
    return parent.isValid() || look_.header_names.size() <= 1 ? 0
                                                              : static_cast<int>(columns_.size());
}

// Only the last entry asked for is parsed, so the cells of one row share one parse; entries that
// were not written give an empty list.
const std::vector<QString>& FleetTable::fields_of(std::size_t entry) const {
    if (cached_entry_ != entry) {
        const ImportLook::Entry& e = look_.entries[entry];
        cached_fields_.clear();
        if (e.kind == ImportLook::Kind::written) {
            for (const std::string& field :
                 read_csv_fields(std::string_view(look_.text).substr(e.begin, e.size), ',')) {
                cached_fields_.push_back(q(field));
            }
        }
        cached_entry_ = entry;
    }
    return cached_fields_;
}

QString FleetTable::cell(const ImportLook::Entry& entry, const Column& column) const {
    const std::string_view text(look_.text);
    switch (column.what) {
        case Column::What::export_name:
            return entry.export_index < look_.exports.size() ? look_.exports[entry.export_index]
                                                             : QString();
        case Column::What::line:
            return QString::number(entry.line);
        case Column::What::note: {
            QString note = q(text.substr(entry.begin + entry.size, entry.note_size));
            if (entry.kind == ImportLook::Kind::left_out) return "left out: " + note;
            return note;
        }
        case Column::What::choice: {
            if (!entry.conflict) return {};
            // The entry's index comes from its address, so `entry` must be an element of
            // look_.entries, as data and sort pass; a conflict without a choice shows "keep both".
            const auto index = static_cast<std::uint32_t>(&entry - look_.entries.data());
            const auto chosen = choices_.find(index);
            return choice_words()[static_cast<int>(chosen == choices_.end() ? Keep::both
                                                                            : chosen->second)];
        }
        case Column::What::field:
            break;
    }
    // An entry that will not be written holds only its name, which shows in the DisplayName column
    // and nowhere else.
    if (entry.kind != ImportLook::Kind::written) {
        // Left out, only its name is known: in the display name's column.
        if (look_.header_names[column.field] != "DisplayName") return {};
        return q(text.substr(entry.begin, entry.size));
    }
    const std::vector<QString>& fields =
        fields_of(static_cast<std::size_t>(&entry - look_.entries.data()));
    return column.field < fields.size() ? fields[column.field] : QString();
}

QVariant FleetTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const ImportLook::Entry& entry = look_.entries[visible_[static_cast<std::size_t>(index.row())]];
    const Column& column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(entry, column);
        case Qt::ToolTipRole:
            // The tooltip asks for the note with a passing note column, so any cell of a noted row
            // shows its problem.
            return entry.noted ? cell(entry, {Column::What::note, 0, {}}) : QVariant();
        case Qt::ForegroundRole:
            // What will not be written is greyed.
            if (entry.kind != ImportLook::Kind::written) {
                return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
            }
            return {};
        case Qt::FontRole:
            if (entry.kind == ImportLook::Kind::written && entry.noted) {
                QFont font;
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (column.what == Column::What::line) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return {};
        default:
            return {};
    }
}

QVariant FleetTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 in the order shown, not by line.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return columns_[static_cast<std::size_t>(section)].title;
}

// Widths are in characters; field columns take 18, except EmailAddress with 26.
int FleetTable::column_chars(int column) const {
    if (column < 0 || column >= columnCount()) return 0;
    const Column& shown = columns_[static_cast<std::size_t>(column)];
    switch (shown.what) {
        case Column::What::export_name:
            return 22;
        case Column::What::line:
            return 6;
        case Column::What::note:
            return 60;
        case Column::What::choice:
            return 16;
        case Column::What::field:
            break;
    }
    return shown.title == "EmailAddress" ? 26 : 18;
}

QStringList FleetTable::choice_words() {
    // The words' order must match Keep's values: setData turns an index into a Keep and cell turns
    // a Keep back into an index.
    return {"keep both", "keep this one", "keep the other"};
}

int FleetTable::choice_column() const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].what == Column::What::choice) return static_cast<int>(i);
    }
    return -1;
}

std::vector<ConflictChoice> FleetTable::choices() const {
    std::vector<ConflictChoice> chosen;
    for (const auto& [index, keep] : choices_) {
        // Keeping both is the default and is not handed on; each choice is told by export index
        // and line, not by table row.
        if (keep == Keep::both) continue;
        const ImportLook::Entry& entry = look_.entries[index];
        chosen.push_back({entry.export_index, entry.line, keep});
    }
    return chosen;
}

Qt::ItemFlags FleetTable::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // choice_column is -1 without a Conflict column, so then no cell is editable.
    if (!index.isValid() || index.row() >= rowCount() || index.column() != choice_column()) {
        return flags;
    }
    const ImportLook::Entry& entry = look_.entries[visible_[static_cast<std::size_t>(index.row())]];
    return entry.conflict ? flags | Qt::ItemIsEditable : flags;
}

bool FleetTable::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int keep = choice_words().indexOf(value.toString());
    if (keep < 0) return false;
    // The choice is stored under the entry's index rather than the row, so it stays with its entry
    // when the table is sorted or filtered.
    choices_[visible_[static_cast<std::size_t>(index.row())]] = static_cast<Keep>(keep);
    emit dataChanged(index, index);
    return true;
}

void FleetTable::sort(int column_index, Qt::SortOrder order) {
    if (column_index < 0 || column_index >= columnCount()) return;
    const Column& column = columns_[static_cast<std::size_t>(column_index)];
    emit layoutAboutToBeChanged();
    // All entries are sorted, not just the visible ones, and the filter is applied again after.
    std::vector<std::uint32_t> sorted(look_.entries.size());
    std::iota(sorted.begin(), sorted.end(), 0u);
    const bool descending = order == Qt::DescendingOrder;
    if (column.what == Column::What::line) {
        // By export, then line: the order of the import's sources.
        const auto key = [this](std::uint32_t entry) {
            const ImportLook::Entry& e = look_.entries[entry];
            return (std::uint64_t(e.export_index) << 32) | e.line;
        };
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
            // Descending swaps the arguments, so equal keys still keep their index order in the
            // stable sort.
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
    } else {
        // Each cell made once: a sort asks for every one about twenty times.
        std::vector<QString> keys(look_.entries.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Texts are compared case-folded, so "anna" and "Anna" sort together.
            keys[i] = cell(look_.entries[i], column).toCaseFolded();
        }
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
            return descending ? keys[b] < keys[a] : keys[a] < keys[b];
        });
    }
    order_ = std::move(sorted);
    filter();
    emit layoutChanged();
}

}  // namespace ondrel
