/*
 * Drives the whole program for window tests on the sample poultry database. The constructor builds
 * the database at a temporary path, can reopen it read-only, and shows and activates the main
 * window. The helpers reach formula and mix windows through the groups window held in OpenForms,
 * running its actions as a user would, then read stored results back with plain SQL through
 * dm.NewQuery. Each action is followed by ProcessEvents, so a window has opened before it is
 * looked up.
 */
#include "windows_fixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include "widgets/engine_prompts.h"
#include "shell/form_registry.h"
#include "widgets/restriction_grid.h"
#include "widgets/sql_table_model.h"
#include "tdm_kfx.h"

namespace vorl::testing {

TWindowsFixture::TWindowsFixture(bool ReadOnly) {
  InstallEnginePrompts();
  path = TempPath("AVES.KFX").toStdString();
  ids = fixtures::CreatePoultryDatabase(dm, path);
  if (ReadOnly) {
    // Events run before and after closing, so every window reacting to the close finishes before
    // the file is reopened with read-only forced.
    ProcessEvents();
    dm.CerrarKFX();
    ProcessEvents();
    dm.SetForceReadOnly(true);
    EXPECT_TRUE(dm.AbrirKFX(path));
  }
  main->resize(1200, 760);
  main->show();
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  ProcessEvents();
  ui.Clear();
}

TfGrupo* TWindowsFixture::Groups() const { return qobject_cast<TfGrupo*>(OpenForms[kFormGroups].data()); }

TfForAF* TWindowsFixture::NewestFormula() const {
  return qobject_cast<TfForAF*>(OpenForms[kFormFormula].data());
}

TfForAF* TWindowsFixture::OpenFormula(std::int32_t F) {
  TfGrupo* g = Groups();
  if (!g) return nullptr;
  // Remembered so that an action which opens no new formula window returns null, not an older
  // window still registered.
  const QPointer<QWidget> before = OpenForms[kFormFormula];
  if (!g->queF->LocateKey(F)) return nullptr;
  g->acFEditExecute();
  ProcessEvents();
  if (OpenForms[kFormFormula] == before) return nullptr;
  return NewestFormula();
}

TfMMAF* TWindowsFixture::OpenMix(std::int32_t M) {
  TfGrupo* g = Groups();
  if (!g || !g->queM->LocateKey(M)) return nullptr;
  g->acMEditExecute();
  ProcessEvents();
  return OpenMixWindow(M);
}

// The form's parent is its MDI subwindow; qobject_cast gives null for a form that is not inside
// one.
QMdiSubWindow* TWindowsFixture::SubOf(QWidget* Form) const {
  return Form ? qobject_cast<QMdiSubWindow*>(Form->parentWidget()) : nullptr;
}

void TWindowsFixture::Activate(QWidget* Form) {
  main->MdiArea()->setActiveSubWindow(SubOf(Form));
  ProcessEvents();
}

void TWindowsFixture::PressF9(TfFor& Form) {
  // The form is activated and its dbgI focused first, so the key goes to the named window and not
  // to whichever happens to be active.
  Activate(&Form);
  Form.dbgI->setFocus();
  QTest::keyClick(Form.dbgI, Qt::Key_F9);
  ProcessEvents();
}

std::optional<std::int64_t> TWindowsFixture::FormulaValue(std::int32_t F, const std::string& Column) {
  // Column is pasted into the SQL text. No row gives nullopt, as a NULL value does.
  db::Statement q = dm.NewQuery("SELECT " + Column + " FROM Formulas WHERE Id = ?");
  q.Bind(1, F);
  if (!q.Step()) return std::nullopt;
  return q.ColumnOptInt64(0);
}

std::string TWindowsFixture::FormulaName(std::int32_t F) {
  db::Statement q = dm.NewQuery("SELECT Nombre FROM Formulas WHERE Id = ?");
  q.Bind(1, F);
  return q.Step() ? q.ColumnText(0) : std::string();
}

std::int64_t TWindowsFixture::Count(const std::string& Sql) {
  db::Statement q = dm.NewQuery(Sql);
  // -1 when the query gives no row; otherwise its first column.
  return q.Step() ? q.ColumnInt64(0) : -1;
}

}  // namespace vorl::testing
