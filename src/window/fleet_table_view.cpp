/*
 * Connects a QTableView to a FleetTable: a list editor for the cells the model lets a person edit,
 * sorting by header click or by two shortcuts, and compact rows of one line. show_fleet_table sets
 * the model first and then calls the other two helpers. The delegate reads and writes the cell
 * through Qt::EditRole, so the words it offers, from FleetTable::choice_words, are the ones the
 * model's setData is given back.
 */
#include "window/fleet_table_view.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QShortcut>
#include <QStyledItemDelegate>

namespace ondrel {
namespace {

// A conflict's choice, picked from a list by mouse (a double click) or keyboard (F2, the
// arrows, Enter).
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set for the whole view, so every cell the model's flags make editable gets this same list of
    // choice words.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* menu = new QComboBox(parent);
        menu->setObjectName("choice_menu");
        menu->addItems(FleetTable::choice_words());
        return menu;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* menu = static_cast<QComboBox*>(editor);
        // A text that is not among the words leaves the combo box on its first word, where
        // addItems put it.
        menu->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

}  // namespace

void sort_from_keyboard(QTableView* view) {
    const auto sort = [view](Qt::SortOrder order) {
        // With no current cell, the keys sort on the first column.
        const int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
        view->sortByColumn(column, order);
    };
    auto* up = new QShortcut(QKeySequence("Ctrl+Shift+Up"), view);
    // Only while the table itself has the focus, so the same keys elsewhere in the dialog keep
    // their own meaning.
    up->setContext(Qt::WidgetShortcut);
    QObject::connect(up, &QShortcut::activated, view, [sort] { sort(Qt::AscendingOrder); });
    auto* down = new QShortcut(QKeySequence("Ctrl+Shift+Down"), view);
    down->setContext(Qt::WidgetShortcut);
    QObject::connect(down, &QShortcut::activated, view, [sort] { sort(Qt::DescendingOrder); });
}

void show_rows_of_one_line(QTableView* view) {
    // Six pixels of room around the text: a font 16 pixels high gives rows of 22, and a table at
    // least 70 high, three rows and 4 to spare.
    const int row_height = view->fontMetrics().height() + 6;
    view->verticalHeader()->setDefaultSectionSize(row_height);
    view->setMinimumHeight(row_height * 3 + 4);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void show_fleet_table(QTableView* view, FleetTable& table) {
    view->setModel(&table);
    view->setItemDelegate(new ChoiceDelegate(view));
    view->setSortingEnabled(true);
    // Column -1 turns on sorting with no column marked as sorted, so the rows open as the model
    // gives them until a header is clicked.
    view->sortByColumn(-1, Qt::AscendingOrder);
    sort_from_keyboard(view);
    show_rows_of_one_line(view);
    // Every column starts 18 average characters wide.
    view->horizontalHeader()->setDefaultSectionSize(view->fontMetrics().averageCharWidth() * 18);
}

}  // namespace ondrel
