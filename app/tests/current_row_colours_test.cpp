// The current row keeps its colours: every grid keeps its current row
// selected, so a limit's red or yellow, a red result and the grey of an
// item that is not used must show on the selected row as on any other.
// The grids are painted as they are and the pixels read back.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "screenshots.h"
#include "widgets/cell_colours_delegate.h"
#include "widgets/restriction_grid.h"
#include "widgets/sql_table_model.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

class CurrentRowColours : public TWindowsFixture {
protected:
  // Makes Row the grid's current (and so selected) row.
  static void GoTo(TDbGrid& Grid, int Row) {
    Grid.DataModel()->SetCurrent(Row);
    ProcessEvents();
  }
  static QImage Painted(QTableView& Grid) { return Grid.viewport()->grab().toImage(); }
  static QRect Cell(QTableView& Grid, int Row, int Column) {
    return Grid.visualRect(Grid.model()->index(Row, Column));
  }
  // The fill of a cell: its most frequent colour inside its frames (the
  // text covers less of it than the fill).
  static QColor Fill(const QImage& Shot, const QRect& Cell) {
    std::map<QRgb, int> count;
    const QRect inside = Cell.adjusted(kCellFrameWidth, kCellFrameWidth, -kCellFrameWidth, -kCellFrameWidth);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) ++count[Shot.pixel(x, y)];
    const auto most = std::max_element(count.begin(), count.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == count.end() ? QColor() : QColor(most->first);
  }
  static bool Near(const QColor& A, const QColor& B) {
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) <= 3;
  }
  // Some pixel of the cell is drawn in Colour (text is smoothed at its edges).
  static bool Shows(const QImage& Shot, const QRect& Cell, const QColor& Colour) {
    for (int y = Cell.top(); y <= Cell.bottom(); ++y)
      for (int x = Cell.left(); x <= Cell.right(); ++x) {
        const QColor c = Shot.pixelColor(x, y);
        if (std::abs(c.red() - Colour.red()) + std::abs(c.green() - Colour.green()) +
                std::abs(c.blue() - Colour.blue()) <= 30)
          return true;
      }
    return false;
  }
};

TEST_F(CurrentRowColours, LimitsKeepTheirStatusColoursOnTheCurrentRow) {
  for (std::int32_t formula : {ids.Imposible, ids.Crecimiento}) {
    SCOPED_TRACE(formula);
    TfForAF* f = OpenFormula(formula);
    ASSERT_NE(f, nullptr);
    PressF9(*f);
    ASSERT_TRUE(f->Solved());
    int coloured = 0;
    for (TRestrictionGrid* g : {f->dbgI, f->dbgN}) {
      // With the focus (the full selection colour) and without it.
      for (bool focused : {true, false}) {
        if (focused) g->setFocus();
        else f->DBEdit1->setFocus();
        ProcessEvents();
        for (int r = 0; r < g->Query().RecordCount(); ++r) {
          const std::int32_t s = g->Status(r);
          if (s < 4) continue;
          SCOPED_TRACE(g->objectName().toStdString() + " row " + std::to_string(r) + " status " +
                       std::to_string(s) + (focused ? " focused" : ""));
          GoTo(*g, r);
          ASSERT_TRUE(g->selectionModel()->isRowSelected(r, {}));
          const QImage shot = Painted(*g);
          const QColor min = (s == 4 || s == 6) ? kViolatedColour : (s == 7 || s == 9) ? kBindingColour : QColor();
          const QColor max = (s == 5 || s == 6) ? kViolatedColour : (s == 8 || s == 9) ? kBindingColour : QColor();
          if (min.isValid()) { EXPECT_EQ(Fill(shot, Cell(*g, r, kColMin)), min); }
          if (max.isValid()) { EXPECT_EQ(Fill(shot, Cell(*g, r, kColMax)), max); }
          // A coloured limit cell is framed in the selection colour, so the
          // row still reads as one across it.
          for (const auto& [colour, column] : {std::pair{min, kColMin}, std::pair{max, kColMax}}) {
            if (!colour.isValid() || g->currentIndex().column() == column) continue;
            const QRect cell = Cell(*g, r, column);
            const QColor edge = shot.pixelColor(cell.left() + kCellFrameWidth / 2, cell.center().y());
            EXPECT_TRUE(Near(edge, g->palette().color(QPalette::Active, QPalette::Highlight)) ||
                        Near(edge, g->palette().color(QPalette::Inactive, QPalette::Highlight)))
                << "column " << column << " edge " << edge.name().toStdString();
          }
          if (s == 4 || s == 5 || s == 6) { EXPECT_TRUE(Shows(shot, Cell(*g, r, kColResul), kViolatedColour)); }
          // The row still reads as the selected one.
          EXPECT_TRUE(Near(Fill(shot, Cell(*g, r, kColNombre)), g->palette().color(QPalette::Highlight)));
          ++coloured;
        }
      }
    }
    EXPECT_GT(coloured, 0);
  }
}

TEST_F(CurrentRowColours, AnItemNotUsedStaysGreyOnTheCurrentRowOfAMix) {
  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  Activate(m);
  m->dbg->setFocus();
  GoTo(*m->dbg, 0);
  // Column 0 ("Usar") of the current row switches the item off.
  const QRect tick = Cell(*m->dbg, 0, 0);
  QTest::mouseClick(m->dbg->viewport(), Qt::LeftButton, {}, tick.center());
  ProcessEvents();
  const int row = m->qMMI->Current();
  ASSERT_GE(row, 0);
  const TCell used = m->qMMI->FieldByName(row, "Usar");
  ASSERT_EQ(std::get<std::int64_t>(used), 0);
  ASSERT_TRUE(m->dbg->selectionModel()->isRowSelected(row, {}));
  const QColor grey = m->qMMI->data(m->qMMI->index(row, 1), Qt::ForegroundRole).value<QColor>();
  ASSERT_TRUE(grey.isValid());
  const QImage shot = Painted(*m->dbg);
  EXPECT_TRUE(Shows(shot, Cell(*m->dbg, row, 1), grey));
  // The current cell's frame is in the grid's text colour, not the grey.
  const QRect current = Cell(*m->dbg, row, m->dbg->currentIndex().column());
  EXPECT_EQ(shot.pixelColor(current.left() + 1, current.center().y()), m->dbg->palette().color(QPalette::Text));
}

TEST_F(CurrentRowColours, Screenshot) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  main->resize(1280, 780);
  main->move(0, 0);
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  // A violated nutrient limit as the current row, reached by Tab.
  for (int r = 0; r < f->dbgN->Query().RecordCount(); ++r)
    if (f->dbgN->Status(r) == 4) GoTo(*f->dbgN, r);
  for (int r = 0; r < f->dbgI->Query().RecordCount(); ++r)
    if (f->dbgI->Status(r) >= 7) GoTo(*f->dbgI, r);
  f->dbgI->setFocus(Qt::TabFocusReason);
  QTest::keyClick(f->dbgI, Qt::Key_Tab);
  ProcessEvents();
  SaveScreenshot(*main, "formula_current_row_colours.png");
}

}  // namespace
}  // namespace vorl::testing
