#pragma once
// Column widths that follow what a grid shows: an amount column as wide as
// its widest amount (a premix's 12 000 000 shows whole, as the totals under
// the grids do), and a name column that takes the room the others leave but
// never less than its longest name. On a small or scaled screen the grid
// then scrolls sideways instead of cutting names or numbers.
class QTableView;

namespace vorl {

// The width Column needs for its title and for the text of every row, in
// the font each cell is drawn with (a bold result too), with the margins
// the grid's delegate keeps; rows off screen count as well.
int ColumnNeed(const QTableView& Grid, int Column);

// Column takes the viewport's width left by the other shown columns, but
// never less than Need.
void GiveRoomToColumn(QTableView& Grid, int Column, int Need);

}  // namespace vorl
