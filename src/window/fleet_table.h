// The fleet dialog's table of what will be written: the rows a dry run made, each contact left
// out or repeated shown among them with its reason, sortable and filterable to the problems.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run/conversion_report.h"
#include "run/conversion_run.h"

namespace ondrel {

// What a look at an import gathers while its dry run runs, then hands to the table whole.
class ImportLook : public ImportWatcher {
public:
    enum class Kind : std::uint8_t { written, left_out, duplicate };

    // `header`: the layout's header row; `exports`: the names of the exports looked at, for
    // the table's export column of a merge (none for one export).
    ImportLook(std::string_view header, QStringList exports);

    void watch_row(std::size_t export_index, std::size_t line, std::string_view row,
                   const std::vector<std::string>& notes) override;
    void row_changed(std::size_t contact, const RowChange& change) override;
    // Room for the rows of exports of that many bytes, which they take about as many of: a
    // large look does not copy its text as it grows.
    void reserve(std::size_t export_bytes);
    // Adds what the report says was left out or repeated.
    void add_left_out(const ConversionReport& report);

    struct Entry {
        std::uint32_t export_index;
        std::uint32_t line;
        Kind kind;
        bool noted;           // a warning or a conflict, or left out
        bool conflict;        // written, and a person may choose which of two to keep
        std::uint64_t begin;  // of its row (or, left out, its name) in the text
        std::uint32_t size;
        std::uint32_t note_size;  // the note follows the row
    };
    std::vector<Entry> entries;
    std::string text;
    std::vector<std::string> header_names;
    QStringList exports;

private:
    std::vector<std::uint32_t> written_;  // the entries of the rows written, in order
    void add(std::uint32_t export_index, std::size_t line, Kind kind, std::string_view row,
             std::string_view note);
};

class FleetTable : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FleetTable(QObject* parent = nullptr);

    // Shows the look, in its own order, with the problems filter as it stands.
    void show_look(ImportLook look);
    void clear();
    void set_only_problems(bool only);
    // How wide a column is best shown, in characters.
    int column_chars(int column) const;
    // The column of conflicts' choices, -1 when the look has no conflict.
    int choice_column() const;
    // What a person chose of each conflict ("keep both" is not listed); a new look clears them.
    std::vector<ConflictChoice> choices() const;
    // The words of the choices, in the order of Keep.
    static QStringList choice_words();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

private:
    // What a column shows: the export, the line, the note, or a column of the row.
    struct Column {
        enum class What { export_name, line, note, choice, field } what;
        std::size_t field = 0;  // in the row
        QString title;
    };
    void set_up_columns();
    void filter();
    QString cell(const ImportLook::Entry& entry, const Column& column) const;
    const std::vector<QString>& fields_of(std::size_t entry) const;

    ImportLook look_{"", {}};
    std::map<std::uint32_t, Keep> choices_;  // by entry
    std::vector<Column> columns_;
    std::vector<std::uint32_t> order_;    // every entry, sorted
    std::vector<std::uint32_t> visible_;  // those of order_ shown
    bool only_problems_ = false;
    // The fields of the row last shown: a view asks for each cell of a row in turn.
    mutable std::size_t cached_entry_ = SIZE_MAX;
    mutable std::vector<QString> cached_fields_;
};

}  // namespace ondrel
