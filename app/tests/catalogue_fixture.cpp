/*
 * Drives the catalogue windows as a user would, and reads stored values straight from the
 * database. Open goes through the main-menu actions and then takes the window from OpenForms.
 * Select, ShowTab, Press and ClickTitle end in Idle, which runs posted events and then the action
 * updater, so enabled states are current for the next step. The value helpers query table Vals
 * through `dm`.
 */
#include "catalogue_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QLineEdit>
#include <QTest>

#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {

TCatalogueForm* TCatalogueFixture::Open(int Kind) {
  // As the main menu's "&Nutrientes" (Ctrl+N) and "&Insumos" (Ctrl+I) do.
  TActionUpdater::Instance().UpdateAll();
  (Kind == kFormNutrients ? actions.acNut : actions.acIns)->trigger();
  ProcessEvents();
  // This is null when no window of that kind is open or the window is not a catalogue form;
  // `ui.Clear` then drops anything shown while opening.
  form = qobject_cast<TCatalogueForm*>(OpenForms[Kind].data());
  if (form) Activate(form);
  ui.Clear();
  return form;
}

void TCatalogueFixture::Select(const char* Name) {
  // A failed ASSERT here returns from Select only, not from the calling test.
  ASSERT_TRUE(form->tab->LocateText("Nombre", QString::fromUtf8(Name), false, false)) << Name;
  Idle();
}

void TCatalogueFixture::ShowTab(int Index) {
  form->findChild<QTabBar*>("tc")->setCurrentIndex(Index);
  Idle();
}

void TCatalogueFixture::Press(QWidget* Focus, const QKeySequence& Key) {
  Focus->setFocus();
  ProcessEvents();
  QTest::keySequence(Focus, Key);
  Idle();
}

void TCatalogueFixture::ClickTitle(TDbGrid* Grid, int Column) {
  QHeaderView* h = Grid->horizontalHeader();
  // The click lands mid-section: a section at 100 that is 80 wide is clicked at x = 140.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(Column) + h->sectionSize(Column) / 2, h->height() / 2));
  Idle();
}

QStringList TCatalogueFixture::Enabled(QWidget* Form) {
  TActionUpdater::Instance().UpdateAll();
  QStringList on;
  // Unnamed actions are left out, and sorting makes the list independent of child order.
  for (QAction* a : Form->findChildren<QAction*>())
    if (a->isEnabled() && !a->objectName().isEmpty()) on << a->objectName();
  on.sort();
  return on;
}

void TCatalogueFixture::Idle() {
  ProcessEvents();
  TActionUpdater::Instance().UpdateAll();
}

QLineEdit* TCatalogueFixture::Editor(TDbGrid* Grid) {
  for (QLineEdit* e : Grid->viewport()->findChildren<QLineEdit*>())
    if (!e->isHidden()) return e;
  return nullptr;
}

void TCatalogueFixture::Type(TDbGrid* Grid, int Column, const QString& Text) {
  // The row stays the current one; only the column changes.
  const QModelIndex cell = Grid->model()->index(Grid->currentIndex().row(), Column);
  Grid->setCurrentIndex(cell);
  Grid->edit(cell);
  QLineEdit* editor = Editor(Grid);
  ASSERT_NE(editor, nullptr);
  // The text only goes into the editor; committing or cancelling it is left to the caller.
  editor->setText(Text);
}

void TCatalogueFixture::DoubleClick(TDbGrid* Grid, int Row, int Column) {
  // A click first: the view answers a double-click only on the cell pressed before.
  const QPoint at = Grid->visualRect(Grid->model()->index(Row, Column)).center();
  QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, at);
  ProcessEvents();
}

void TCatalogueFixture::SetClipboard(const QString& Text) { QGuiApplication::clipboard()->setText(Text); }
QString TCatalogueFixture::Clipboard() { return QGuiApplication::clipboard()->text(); }

std::optional<Currency> TCatalogueFixture::Value(std::int32_t I, std::int32_t N) {
  db::Statement q = dm.NewQuery("SELECT Valor FROM Vals WHERE IdI = ? AND IdN = ?");
  q.BindAll(I, N);
  // No row gives nullopt, so a missing value is told apart from a stored zero.
  if (!q.Step()) return std::nullopt;
  return q.ColumnCurrency(0);
}

namespace {

std::map<std::int32_t, std::int64_t> ValuesBy(TdmKFX& dm, const char* Sql, std::int32_t Id) {
  std::map<std::int32_t, std::int64_t> values;
  db::Statement q = dm.NewQuery(Sql);
  q.Bind(1, Id);
  while (q.Step()) values[q.ColumnInt(0)] = q.ColumnInt64(1);
  return values;
}

}  // namespace

std::map<std::int32_t, std::int64_t> TCatalogueFixture::ValuesOfNutrient(std::int32_t N) {
  return ValuesBy(dm, "SELECT IdI, Valor FROM Vals WHERE IdN = ?", N);
}

std::map<std::int32_t, std::int64_t> TCatalogueFixture::ValuesOfIngredient(std::int32_t I) {
  return ValuesBy(dm, "SELECT IdN, Valor FROM Vals WHERE IdI = ?", I);
}

QStringList TCatalogueFixture::Names(const TSqlTableModel& Model) {
  QStringList names;
  // Names follow the model's record order, read as text cells.
  for (int r = 0; r < Model.RecordCount(); ++r) names << CellToText(Model.FieldByName(r, "Nombre"), TColumnKind::Text);
  return names;
}

}  // namespace vorl::testing
