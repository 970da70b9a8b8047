#pragma once
// Helpers every window with data grids uses, so all grids behave alike:
// the clipboard copy, select all, refresh and reopen keeping the user's
// place, the shared find dialog and moving with the Enter key.
#include <QString>
#include <cstdint>
#include <initializer_list>

class QTableView;
class QKeyEvent;
class QObject;
class QWidget;

namespace vorl {

class TSqlTableModel;

// The selected rows as clipboard text: a header line of the visible column
// titles, then one line per selected row in the model's order; every field
// followed by a tab, every line ended by CR LF.
QString GridClipboardText(const QTableView& Grid);
// Puts GridClipboardText on the clipboard; nothing when the grid has no data.
void CopyGridToClip(QTableView* Grid);
// The same copy leaving out Columns: hidden while it runs (the grid draws
// nothing meanwhile), as they were afterwards, also when the copy fails.
void CopyGridToClipWithout(QTableView* Grid, std::initializer_list<int> Columns);
// Selects every row, staying on the current one.
void SelectAllGrid(QTableView* Grid);

// Opens `Q` and moves to the row whose key is `Item`; enables the controls
// once when the caller disabled them before changing the statement.
void ReAbrir(TSqlTableModel& Q, std::int64_t Item);
// Reads `Q` again keeping the user's place: Item 0 the current row, -1
// reopen on the first row, -2 refresh in place, above 0 the row of that key.
void Refrescar(TSqlTableModel& Q, std::int64_t Item);

// The search of the find dialog: the first row whose Nombre matches `Text`,
// case-insensitive unless `MatchCase`, the start of the name unless
// `WholeWord`, searched from the row after the current one and on round
// from the top; -1 when no row matches. The current row itself comes last.
int NextName(const TSqlTableModel& Table, const QString& Text, bool MatchCase, bool WholeWord);

// Shows the shared find dialog over `Table` (the `findtab` of the windows),
// next to `Near`.
void ShowFindDialog(TSqlTableModel* Table, QWidget* Near);

// Enter moves through a grid: to the next editable column, to the first
// column of the next row from the last one; Shift+Enter one column left.
// Returns true when the key was consumed.
bool GridEnterKeyPress(QTableView* Grid, const QKeyEvent& Key);
// Installs GridEnterKeyPress on a grid.
void InstallGridEnterKey(QTableView* Grid);

}  // namespace vorl
