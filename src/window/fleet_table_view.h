// How the fleet dialog's tables look and are worked: rows of one line, sorting from the
// keyboard, and the table of an import with its conflicts' choices.
#pragma once

#include <QTableView>

#include "window/fleet_table.h"

namespace ondrel {

// Rows of one line, chosen whole, a few of them at least; Tab leaves the table.
void show_rows_of_one_line(QTableView* view);
// Ctrl+Shift+Up and Ctrl+Shift+Down sort on the current column.
void sort_from_keyboard(QTableView* view);
// The view shows `table`, sortable, a conflict's choice picked from a list (a double click,
// or F2, the arrows and Enter).
void show_fleet_table(QTableView* view, FleetTable& table);

}  // namespace ondrel
