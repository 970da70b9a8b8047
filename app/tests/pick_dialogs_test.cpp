// The real pick dialogs, opened through the picker functions as the windows
// open them and worked with the mouse and keyboard: ticking by click and
// Space, the quick search with accents and ñ, group choice, double click and
// Enter, cancelling.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/formula_pick_dialog.h"
#include "dialogs/multi_pick_dialog.h"
#include "dialogs/pickers.h"
#include "dialogs/qt_pick_services.h"
#include "dialogs/shortfall_dialog.h"
#include "group_rows.h"
#include "modal_driver.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "widgets/list_grid.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

QString Q(const char* s) { return QString::fromUtf8(s); }
}  // namespace

void PrintTo(const TPickItem& i, std::ostream* os) { *os << i.Id << ":" << i.Nombre.toStdString(); }

namespace {

void Click(QTableView* grid, int row, int column, bool twice = false) {
  const QRect r = grid->visualRect(grid->model()->index(row, column));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
  // The second press of a double click arrives as the double click itself.
  if (twice) QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

class PickDialogs : public TWindowsFixture {
protected:
  // The current row's name in a pick list.
  static QString CurrentName(TSqlTableModel* list) {
    return list->CellText(list->Current(), list->columnCount() - 1);
  }
  TQtPickServices dialogs{main.get()};
};

TEST_F(PickDialogs, MultiPickTicksByClickOnTheTickColumnAndBySpace) {
  const std::int32_t working = dm.GeneraFormulaTemporal(ids.Imposible);
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    EXPECT_EQ(d->windowTitle(), Q("Agregar restricción de nutriente"));
    EXPECT_EQ(d->BitBtn1->text(), "Agregar");
    EXPECT_TRUE(d->BitBtn1->isDefault());
    EXPECT_EQ(d->BitBtn2->text(), "&Cancelar");
    EXPECT_EQ(d->focusWidget(), d->Texto);
    EXPECT_TRUE(d->font().bold());
    // Grasa, Lisina, Metionina, Sodio; odd records shaded.
    EXPECT_EQ(d->mt.Model->data(d->mt.Model->index(0, 1), Qt::BackgroundRole).value<QColor>(), kOddRowColour);
    EXPECT_FALSE(d->mt.Model->data(d->mt.Model->index(1, 1), Qt::BackgroundRole).isValid());
    d->dbg->setFocus();
    QTest::keyClick(d->dbg, Qt::Key_Space);  // Grasa
    Click(d->dbg, 2, 0);                     // Metionina
    EXPECT_EQ(CurrentName(d->mt.Model), Q(Metionina));  // a tick keeps the row
    Click(d->dbg, 3, 1);                     // Sodio: the name only moves there
    EXPECT_EQ(CurrentName(d->mt.Model), Q(Sodio));
    Click(d->dbg, 1, 0);  // Lisina, ticked and untaken again
    Click(d->dbg, 1, 0);
    EXPECT_EQ(d->mt.Model->data(d->mt.Model->index(0, 0), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(d->mt.Model->data(d->mt.Model->index(1, 0), Qt::CheckStateRole), Qt::Unchecked);
    QTest::keyClick(d->Texto, Qt::Key_Return);  // the default button
  });
  const TPickItems chosen = PickGroupNutrients(ids.Grupo, working);
  EXPECT_EQ(chosen, (TPickItems{{ids.Nut(Grasa), Q(Grasa)}, {ids.Nut(Metionina), Q(Metionina)}}));

  // The next use starts unticked; ticked and cancelled, or accepted with
  // nothing ticked, chooses nothing.
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    EXPECT_TRUE(d->Ticked().empty());
    d->ToggleCurrent();
    d->BitBtn2->click();
  });
  EXPECT_TRUE(PickGroupNutrients(ids.Grupo, working).empty());
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) { d->BitBtn1->click(); });
  EXPECT_TRUE(PickGroupNutrients(ids.Grupo, working).empty());
}

TEST_F(PickDialogs, MovingThroughAFreshTickListTicksNothing) {
  // The first use of the dialog, as in a window just opened: every way of
  // moving through the list leaves the ticks alone; Space then ticks the
  // row the user is on, and only that one.
  const std::int32_t working = dm.GeneraFormulaTemporal(ids.Imposible);
  const Qt::Key moves[] = {Qt::Key_Down,   Qt::Key_PageDown, Qt::Key_Up,   Qt::Key_End, Qt::Key_Home,
                           Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Left, Qt::Key_Down, Qt::Key_PageUp,
                           Qt::Key_Down};
  QString onSpace;
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    EXPECT_EQ(d->windowTitle(), Q("Agregar restricción de insumos"));
    d->dbg->setFocus();
    for (Qt::Key key : moves) {
      SCOPED_TRACE(QKeySequence(key).toString().toStdString());
      QTest::keyClick(d->dbg, key);
      EXPECT_TRUE(d->Ticked().empty());
    }
    // The quick search moves too, and ticks nothing either.
    d->Texto->setFocus();
    for (QChar c : QString("ma")) QTest::keyClick(d->Texto, c.toLatin1());
    EXPECT_TRUE(d->Ticked().empty());
    d->dbg->setFocus();
    QTest::keyClick(d->dbg, Qt::Key_Down);
    onSpace = CurrentName(d->mt.Model);
    QTest::keyClick(d->dbg, Qt::Key_Space);
    QTest::keyClick(d->dbg, Qt::Key_Up);
    ASSERT_EQ(d->Ticked().size(), 1u);
    d->BitBtn1->click();
  });
  const TPickItems chosen = PickGroupIngredients(ids.Grupo, working, true);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].Nombre, onSpace);
}

TEST_F(PickDialogs, QuickSearchFoldsCaseWithAccentsAndEnye) {
  struct Step {
    const char* typed;  // the whole text of the box
    const char* current;
  };
  // Calcio, Fibra Cruda, Fósforo Disponible, Lisina, Metionina, Proteína Cruda, Sodio.
  const Step nutrients[] = {
      {"FÓS", Fosforo}, {"FÓSX", Fosforo},  // no name goes on: the row stays
      {"proteína c", Proteina}, {"", Calcio}, {"l", Lisina},
      {"fos", Fibra},  // "f" finds Fibra; "o" is not "ó", so the row stays
  };
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    EXPECT_EQ(d->windowTitle(), Q("Agregar nutriente"));
    for (const Step& s : nutrients) {
      SCOPED_TRACE(s.typed);
      d->Texto->clear();
      for (QChar c : Q(s.typed)) d->Texto->insert(c);  // typed one letter at a time
      EXPECT_EQ(CurrentName(d->mt.Model), Q(s.current));
      // The selection follows the found row.
      EXPECT_EQ(d->dbg->selectionModel()->selectedRows().value(0).row(), d->mt.Model->Current());
    }
    d->BitBtn2->click();
  });
  PickMissingNutrients(ids.Ins(Aceite), 0);

  const Step enye[] = {{"ñA", "Ñame"}, {"ÑAN", "ñandú"}, {"NA", "Nabo"}, {"ÑU", "Ñu"}, {"ÁR", "árbol"}};
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    for (const Step& s : enye) {
      SCOPED_TRACE(s.typed);
      d->Texto->setText(Q(s.typed));
      EXPECT_EQ(CurrentName(d->mt.Model), Q(s.current));
    }
    d->BitBtn2->click();
  });
  dialogs.MultiPick("Agregar insumo")
      ->FillAndShow({{1, "Nabo"}, {2, Q("Ñame")}, {3, Q("ñandú")}, {4, Q("Ñu")}, {5, Q("árbol")}});
}

TEST_F(PickDialogs, FormulaPickerChoosesByGroupAndAcceptsByEnterOrDoubleClick) {
  const std::int32_t pigs = InsertarGrupo(dm, "Cerdos", ids.Precio);
  const std::int32_t sow = dm.NuevaFormula("Cerda lactante", pigs);
  InsertarGrupo(dm, "Ponedoras", ids.Precio);

  WhenModal<TfrmAddR>([&](TfrmAddR* d) {
    EXPECT_EQ(d->windowTitle(), Q("Agregar restricciones de insumo"));
    EXPECT_EQ(d->lcb->currentText(), Q(Grupo));
    EXPECT_EQ(d->qF.Model->RecordCount(), 3);
    EXPECT_EQ(d->focusWidget(), d->Texto);
    QTest::keyClicks(d->Texto, "INICIADOR P");
    EXPECT_EQ(CurrentName(d->qF.Model), Q(Iniciador));
    d->dbg->setFocus();
    QTest::keyClick(d->dbg, Qt::Key_Return);
  });
  EXPECT_EQ(PickFormulaForIngredients(ids.Grupo), ids.Iniciador);

  WhenModal<TfrmAddR>([&](TfrmAddR* d) {
    EXPECT_EQ(d->windowTitle(), Q("Agregar restricciones de nutriente"));
    d->lcb->setCurrentIndex(d->lcb->findText("Cerdos"));
    EXPECT_EQ(CurrentName(d->qF.Model), "Cerda lactante");
    Click(d->dbg, 0, 0, true);
  });
  EXPECT_EQ(PickFormulaForNutrients(ids.Grupo), sow);

  // A group without formulas chosen in the list offers nothing to accept.
  WhenModal<TfrmAddR>([&](TfrmAddR* d) {
    d->lcb->setCurrentIndex(d->lcb->findText("Ponedoras"));
    EXPECT_TRUE(d->qF.Model->IsEmpty());
    EXPECT_FALSE(d->BitBtn1->isEnabled());
    QTest::keyClick(d->Texto, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    d->BitBtn2->click();
  });
  EXPECT_EQ(PickFormulaForIngredients(ids.Grupo), -1);
}

TEST_F(PickDialogs, ShortfallDialogListsValuesAndAcceptsByDoubleClick) {
  WhenModal<TfAddRec>([&](TfAddRec* d) {
    EXPECT_EQ(d->windowTitle(), Q("Insertar restricción"));
    EXPECT_EQ(d->que.Model->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Insumo");
    EXPECT_EQ(d->que.Model->headerData(1, Qt::Horizontal, Qt::DisplayRole), "Valor");
    EXPECT_EQ(d->que.Model->CellText(1, 1), "65.0000");
    EXPECT_EQ(d->focusWidget(), d->dbg);
    Click(d->dbg, 1, 0, true);
  });
  const TShortfallPick pick = PickIngredientForShortfall(ids.Grupo, ids.Nut(Proteina), Currency::FromInt(44));
  EXPECT_EQ(pick.Id, ids.Ins(Pescado));
  EXPECT_EQ(pick.ResNombre, Q(Pescado));
  EXPECT_EQ(pick.ResValor, Currency::FromInt(65));

  WhenModal<TfAddRec>([&](TfAddRec* d) {
    QTest::keyClick(d->dbg, Qt::Key_Down);
    d->BitBtn2->click();
  });
  const TShortfallPick none = PickIngredientForShortfall(ids.Grupo, ids.Nut(Proteina), Currency::FromInt(44));
  EXPECT_EQ(none.Id, -1);
  EXPECT_TRUE(none.ResNombre.isEmpty());
}

TEST_F(PickDialogs, TheEditorAndShortfallDialogExistFromTheStart) {
  // Made with the services (the program's start), owned by the main window.
  const auto editors = main->findChildren<QDialog*>("fEdtR");
  const auto shortfall = main->findChildren<QDialog*>("fAddRec");
  EXPECT_EQ(editors.size(), 1);
  EXPECT_EQ(shortfall.size(), 1);
  EXPECT_TRUE(main->findChildren<QDialog*>("frmAddGIns").isEmpty());
  // Each multi-pick caption keeps its own dialog.
  EXPECT_EQ(dialogs.MultiPick("Agregar insumo"), dialogs.MultiPick("Agregar insumo"));
  EXPECT_NE(dialogs.MultiPick("Agregar insumo"), dialogs.MultiPick("Agregar nutriente"));
}

}  // namespace
}  // namespace vorl::testing
