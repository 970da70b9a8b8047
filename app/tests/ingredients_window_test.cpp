// The ingredients window on the sample database: enabling rules by state,
// the grid keys routed by focus, the list's commands and refusals, the
// pastes as tables of clipboard texts (a one-column list too), the
// calculation from other ingredients, its own find dialog, a read-only file.
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <tuple>

#include "catalogue_fixture.h"
#include "catalogue_rows.h"
#include "decimal_separator.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "widgets/find_dialog.h"
#include "widgets/grid_helpers.h"
#include "widgets/grid_keys.h"
#include "widgets/qt_text.h"
#include "windows/ingredients_window.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

// Fixture that opens the ingredients form on the sample catalogue through the same Open call the
// shell uses. The ReadOnly flag goes to the catalogue fixture, which the read-only suite below
// uses to open the file without write access.
class IngredientsWindow : public TCatalogueFixture {
protected:
  explicit IngredientsWindow(bool ReadOnly = false) : TCatalogueFixture(ReadOnly) {
    // The form pointer is cast to TfInsAF without a check, so tests that depend on the window
    // first assert that ins is not null.
    ins = static_cast<TfInsAF*>(Open(kFormIngredients));
  }
  // This is reassigned whenever a test closes and reopens the window, as EnablingRulesByState
  // does.
  TfInsAF* ins = nullptr;
};

// Runs the same window over the sample file opened read-only, by passing true to the base
// constructor.
class IngredientsWindowReadOnly : public IngredientsWindow {
protected:
  IngredientsWindowReadOnly() : IngredientsWindow(true) {}
};

// Takes the list by value and returns a sorted copy. The expected lists are compared against
// Enabled's result in sorted order, so the order in which a test writes the action names does not
// matter.
QStringList Sorted(QStringList l) {
  l.sort();
  return l;
}

// These actions are enabled in every state the tests below check: browse, insert, an empty list
// and a read-only file.
const QStringList kAlwaysOn = {"WindowClose1", "acCero", "acDetAll", "acInsAll"};

TEST_F(IngredientsWindow, OpensOnceWithEveryIngredientAndTheValuesOfTheTabsType) {
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(ins->windowTitle(), "Insumos");
  EXPECT_TRUE(SubOf(ins)->isMaximized());
  EXPECT_EQ(ins->MergedMenu()->title(), "&Insumos");
  // The list grid holds one row per ingredient in the sample, and Aceite is the current row when
  // the window opens.
  EXPECT_EQ(ins->tab->RecordCount(), static_cast<int>(ids.Insumos.size()));
  EXPECT_EQ(ins->ItemName(), Aceite);
  // The values grid starts sorted on its first column.
  EXPECT_EQ(ins->que->SortColumn(), 0);
  // Everything but prices on the first tab; the price on the second.
  const QStringList shown = Names(*ins->que);
  EXPECT_TRUE(shown.contains(U(texts::MateriaSeca)));
  EXPECT_TRUE(shown.contains(Grasa));
  EXPECT_FALSE(shown.contains(U(texts::Precio)));
  // On the second tab, que is rebuilt to show only the price, and Tipo reads 1. Going back to tab
  // 0 restores the first tab's list exactly.
  ShowTab(1);
  EXPECT_EQ(Names(*ins->que), QStringList{U(texts::Precio)});
  EXPECT_EQ(ins->Tipo, 1);
  ShowTab(0);
  EXPECT_EQ(Names(*ins->que), shown);

  // Triggering the menu command again must not open a second window: the registry still maps the
  // form key to the same object.
  actions.acIns->trigger();
  ProcessEvents();
  EXPECT_EQ(OpenForms[kFormIngredients], ins);
}

TEST_F(IngredientsWindow, EnablingRulesByState) {
  const QStringList all = Enabled(ins);
  EXPECT_EQ(all, Sorted(kAlwaysOn + QStringList{"acInsInsert", "acInsDel", "acInsEdit", "acInsCopy", "acInsCopiar",
                                               "acInsPegar", "acInsFind", "acDetCopiar", "acDetPegar", "acDetIns",
                                               "acDetEdit", "acDetDel", "acFx"}));
  // While a new row is pending, only post, cancel, copying out and finding remain, besides the
  // actions that are always on.
  ins->ListInsert();
  EXPECT_EQ(Enabled(ins), Sorted(kAlwaysOn + QStringList{"acInsPost", "acInsCancel", "acInsCopiar", "acInsFind"}));
  // Cancelling returns to exactly the browse set captured before the insert.
  ins->ListCancel();
  EXPECT_EQ(Enabled(ins), all);

  // An empty list: a new ingredient or a pasted list only.
  SubOf(ins)->close();
  ProcessEvents();
  // The window is closed before the rows are deleted straight through the database, then reopened,
  // so it loads a list with no rows.
  dm.Db().Execute("DELETE FROM Ins");
  ins = static_cast<TfInsAF*>(Open(kFormIngredients));
  EXPECT_EQ(Enabled(ins), Sorted(kAlwaysOn + QStringList{"acInsInsert", "acInsPegar"}));
}

TEST_F(IngredientsWindowReadOnly, OnlyFindingAndCopyingStayOn) {
  ASSERT_NE(ins, nullptr);
  EXPECT_EQ(Enabled(ins), Sorted(kAlwaysOn + QStringList{"acInsCopiar", "acInsFind", "acDetCopiar"}));
  // Every editing path is tried in turn: a double click on a value cell, Shift+Ins in the list, F2
  // in the values, a list paste, a calculation with an expression queued, and a values paste.
  DoubleClick(ins->dbgDet, 0, 2);
  Press(ins->dbg, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  Press(ins->dbgDet, QKeySequence(Qt::Key_F2));
  picks.Expressions = {QString("1")};
  SetClipboard("Yuca\r\n");
  ins->ListPaste();
  ins->Calculate();
  ins->ValuesPaste();
  // None of these paths may show a message or ask for a pick, and none may leave the form outside
  // Browse or add "Yuca".
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(picks.Log.isEmpty()) << picks.Log.join('\n').toStdString();
  EXPECT_EQ(ins->State(), TCatalogueForm::TState::Browse);
  EXPECT_EQ(dm.GetIdInsumo("Yuca"), 0);
  // Copying still works, and the list's copy starts with the "Nombre" header followed by a
  // trailing tab.
  Press(ins->dbg, QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_TRUE(Clipboard().startsWith("Nombre\t\r\n"));
}

TEST_F(IngredientsWindow, ShiftInsShiftDelAndF2ActOnTheIngredientFromEitherGrid) {
  Select(Premezcla);
  const std::int32_t premezcla = ids.Ins(Premezcla);
  // One key, one command: the menu shows each key once, beside the list's command.
  for (auto [key, list, values] : {std::tuple{TGridKey::Insert, ins->acInsInsert, ins->acDetIns},
                                   {TGridKey::Delete, ins->acInsDel, ins->acDetDel},
                                   {TGridKey::Edit, ins->acInsEdit, ins->acDetEdit}}) {
    // Each grid key's shortcut sits on the list action only, and the matching values action
    // carries no shortcut at all.
    EXPECT_EQ(list->shortcut(), GridKeySequence(key));
    EXPECT_TRUE(values->shortcut().isEmpty()) << values->objectName().toStdString();
  }
  // The same three keys are pressed with focus on the list grid, the values grid and tc in turn.
  // Each press must act on the current ingredient, whichever widget holds focus.
  for (QWidget* at : {static_cast<QWidget*>(ins->dbg), static_cast<QWidget*>(ins->dbgDet), static_cast<QWidget*>(ins->tc)}) {
    SCOPED_TRACE(at->objectName().toStdString());
    // Shift+Ins starts a new ingredient; no values are asked for.
    picks.Log.clear();
    Press(at, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_EQ(ins->State(), TCatalogueForm::TState::Insert);
    EXPECT_TRUE(picks.Log.isEmpty());
    ins->ListCancel();
    // Idle is called after each cancel so the form's state settles before the next key is pressed.
    Idle();
    // F2 edits the ingredient's name.
    Press(at, QKeySequence(Qt::Key_F2));
    EXPECT_EQ(ins->State(), TCatalogueForm::TState::Edit);
    ins->ListCancel();
    Idle();
    // Shift+Del asks whether to delete the ingredient; no value goes.
    ui.Clear();
    // The answer No keeps the ingredient. The check below confirms that its dry-matter value
    // survives as well, so Shift+Del removed no value either.
    ui.Answers = {TModalResult::No};
    Press(at, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(ui.Log, QStringList{U("confirmation: ¿Desea eliminar el insumo Premezcla vitamínica?\n\r El cambio será "
                                    "permanente.")});
    EXPECT_TRUE(Value(premezcla, ids.MateriaSeca).has_value());
  }
  // F2 in the list edits the name in place; Shift+Enter posts it.
  Press(ins->dbg, QKeySequence(Qt::Key_F2));
  ASSERT_NE(Editor(ins->dbg), nullptr);
  Editor(ins->dbg)->setText("Premezcla de vitaminas");
  QTest::keySequence(Editor(ins->dbg), QKeySequence(Qt::SHIFT | Qt::Key_Return));
  Idle();
  EXPECT_EQ(ins->State(), TCatalogueForm::TState::Browse);
  EXPECT_EQ(dm.GetIdInsumo("Premezcla de vitaminas"), premezcla);
  // The values: Enter edits the current one.
  ui.Clear();
  // A nullopt input stands for a cancelled prompt. The logged prompt shows the current value, 95,
  // between brackets.
  ui.Inputs = {std::nullopt};
  Press(ins->dbgDet, QKeySequence(Qt::Key_Return));
  EXPECT_EQ(ui.Log, QStringList{U("input: Editar contenido / Ingrese el valor de Materia Seca en Premezcla de vitaminas: [95]")});
}

TEST_F(IngredientsWindow, AddingValuesAsksEachNamingTheIngredientAndTheNutrient) {
  Select(Premezcla);
  Idle();
  // The tick picks Grasa as the nutrient to add, and the input answers its value. Grasa has no
  // stored value yet, so the prompt shows [0].
  picks.Ticks = {QStringList{Grasa}};
  ui.Inputs = {QString("1.5")};
  ins->acDetIns->trigger();
  Idle();
  EXPECT_EQ(ui.Log, QStringList{U("input: Editar contenido / Ingrese el valor de Grasa en ") + U(Premezcla) + ": [0]"});
  // Amounts are stored with four decimal places: 1.5 × 10000 = 15000 raw.
  EXPECT_EQ(Value(ids.Ins(Premezcla), ids.Nut(Grasa)), Currency::FromRaw(15000));
}

TEST_F(IngredientsWindow, DeleteIsRefusedWhileAnOpenFormulaUsesTheIngredient) {
  // Opening the Iniciador formula makes Soya48 in use by an open window, so deleting it is refused
  // with a warning that names that window.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Activate(ins);
  Select(Soya48);
  ui.Clear();
  ins->acInsDel->trigger();
  EXPECT_EQ(ui.Log, QStringList{U("warning: No se puede eliminar el insumo ") + U(Soya48) +
                                U(": lo usa la ventana abierta «Fórmula ") + U(Iniciador) +
                                U("». Cierre esa ventana y vuelva a intentarlo.")});
  // The refusal leaves the ingredient's id in place.
  EXPECT_EQ(dm.GetIdInsumo(Soya48), ids.Ins(Soya48));
  // The formula solves and saves with it as before.
  PressF9(*f);
  EXPECT_TRUE(f->Solved());
  SubOf(f)->close();
  ProcessEvents();
  EXPECT_EQ(OpenForms[kFormFormula], nullptr);

  Activate(ins);
  ui.Clear();
  // Once the formula window is closed and unregistered, the same delete goes through. The loop
  // below then checks that no row in Vals, EI, RIns or MIns still refers to the deleted id.
  ins->acInsDel->trigger();
  EXPECT_EQ(dm.GetIdInsumo(Soya48), 0);
  const std::string id = std::to_string(ids.Ins(Soya48));
  for (const char* table : {"Vals", "EI", "RIns", "MIns"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE IdI = " + id), 0) << table;
}

TEST_F(IngredientsWindow, DeleteIsRefusedWhileAnOpenMixHoldsTheIngredient) {
  // The last sample mix is the one named MezclaManual, and it holds Carbonato. Its window title is
  // built here the same way the warning quotes it.
  TfMMAF* mix = OpenMix(ids.Mezclas.back());
  ASSERT_NE(mix, nullptr);
  const QString mixWindow = U("«Mezcla: ") + U(fixtures::names::MezclaManual) + U("»");
  Activate(ins);
  Select(Carbonato);
  ui.Clear();
  ins->acInsDel->trigger();
  EXPECT_EQ(ui.Log, QStringList{U("warning: No se puede eliminar el insumo ") + U(Carbonato) +
                                U(": lo usa la ventana abierta ") + mixWindow +
                                U(". Cierre esa ventana y vuelva a intentarlo.")});

  // With a formula that limits it open too, both windows are named.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Activate(ins);
  Select(Carbonato);
  ui.Clear();
  ins->acInsDel->trigger();
  EXPECT_EQ(ui.Log, QStringList{U("warning: No se puede eliminar el insumo ") + U(Carbonato) +
                                U(": lo usan las ventanas abiertas ") + mixWindow + U(", «Fórmula ") +
                                U(Iniciador) + U("». Cierre esas ventanas y vuelva a intentarlo.")});
  EXPECT_EQ(dm.GetIdInsumo(Carbonato), ids.Ins(Carbonato));

  // An ingredient the mix does not hold goes once the formula is closed.
  SubOf(f)->close();
  ProcessEvents();
  Activate(ins);
  // Sorgo is not held by the mix, so it is deleted without any warning even while the mix window
  // stays open.
  Select(Sorgo);
  ui.Clear();
  ins->acInsDel->trigger();
  EXPECT_EQ(dm.GetIdInsumo(Sorgo), 0);
  EXPECT_EQ(ui.Messages("warning"), QStringList{});
}

TEST_F(IngredientsWindow, NewIngredientJoinsEveryGroupAndCopiesKeepTheirValues) {
  // The new-ingredient command works from the price tab too.
  ShowTab(1);  // from either tab
  ins->acInsInsert->trigger();
  EXPECT_EQ(ins->ItemName(), "Nuevo insumo");
  Type(ins->dbg, 0, "Yuca");
  ins->acInsPost->trigger();
  const std::int32_t yuca = dm.GetIdInsumo("Yuca");
  ASSERT_GT(yuca, 0);
  // Exactly one EI row must name the new ingredient's id.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE IdI = " + std::to_string(yuca)), 1);

  Select(Sorgo);
  // Copying enters Edit, not Insert. Posting under a new name gives a new ingredient whose values
  // equal Sorgo's, and that new row becomes current.
  ins->acInsCopy->trigger();
  EXPECT_EQ(ins->State(), TCatalogueForm::TState::Edit);
  Type(ins->dbg, 0, "Sorgo rojo");
  ins->acInsPost->trigger();
  const std::int32_t copy = dm.GetIdInsumo("Sorgo rojo");
  ASSERT_GT(copy, 0);
  EXPECT_EQ(ValuesOfIngredient(copy), ValuesOfIngredient(ids.Ins(Sorgo)));
  EXPECT_EQ(ins->ItemName(), "Sorgo rojo");
}

// The name cell counts and cuts in whole characters, as the file counts
// them: 18 emoji are 36 UTF-16 halves but 18 characters, all stored; past
// the 35 the file takes, whole emoji are cut, never half of one (a "?").
TEST_F(IngredientsWindow, ANameTypedInEmojiIsStoredWholeAndCutInWholeCharacters) {
  const QString corn = QString::fromUtf8("🌽");
  const struct {
    int typed, stored;
  } cases[] = {{18, 18}, {40, 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ins->acInsInsert->trigger();
    // Typing an empty string clears the cell and opens its editor, so the emoji key events land in
    // an empty editor.
    Type(ins->dbg, 0, "");
    QLineEdit* editor = Editor(ins->dbg);
    ASSERT_NE(editor, nullptr);
    // One key event per emoji, with both halves, as the keyboard sends it.
    for (int i = 0; i < c.typed; ++i) QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, corn, Qt::NoModifier);
    ins->acInsPost->trigger();
    ProcessEvents();
    EXPECT_EQ(ui.Log, QStringList{}) << ui.Log.join('\n').toStdString();
    // The query looks for a name of exactly the expected number of emoji, passed as UTF-8.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins WHERE Nombre = '" + corn.repeated(c.stored).toStdString() + "'"), 1);
    // A refused row is given up, not left for the next case.
    if (ins->State() != TCatalogueForm::TState::Browse) ins->acInsCancel->trigger();
    ui.Clear();
  }
}

TEST_F(IngredientsWindow, EachNewRowIsOfferedANameNoIngredientHolds) {
  // Each offered name is posted before the next insert, so the next offer has to skip it: first
  // the plain name, then " 2", then " 3".
  const char* offered[] = {"Nuevo insumo", "Nuevo insumo 2", "Nuevo insumo 3"};
  for (const char* name : offered) {
    SCOPED_TRACE(name);
    ins->acInsInsert->trigger();
    EXPECT_EQ(ins->ItemName(), name);
    // Accepted as it comes.
    ins->acInsPost->trigger();
    EXPECT_EQ(ui.Log, QStringList{}) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(ins->State(), TCatalogueForm::TState::Browse);
    EXPECT_GT(dm.GetIdInsumo(name), 0);
  }
}

TEST_F(IngredientsWindow, AFailedPostAsksAbortOrRetryAndClosingPostsFirst) {
  // A temporary trigger makes every update of main.Ins fail, so posting the renamed row fails for
  // as long as the trigger exists.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.Ins BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Select(Trigo);
  ins->ListEdit();
  Type(ins->dbg, 0, "Trigo duro");
  // Retry repeats the failed post and Abort gives the edit up. That makes two error messages, and
  // the form ends in Browse with the old name.
  ui.Answers = {TModalResult::Retry, TModalResult::Abort};
  ins->acInsPost->trigger();
  EXPECT_EQ(ui.Messages("error").size(), 2);
  EXPECT_EQ(ins->State(), TCatalogueForm::TState::Browse);
  EXPECT_EQ(ins->ItemName(), Trigo);

  // With the trigger dropped, closing the window while an edit is pending posts the edit first.
  // The rename is stored under the same id, and the window leaves the registry.
  dm.Db().Exec("DROP TRIGGER temp.refuse");
  ins->ListEdit();
  Type(ins->dbg, 0, "Trigo duro");
  SubOf(ins)->close();
  ProcessEvents();
  EXPECT_EQ(dm.GetIdInsumo("Trigo duro"), ids.Ins(Trigo));
  EXPECT_EQ(OpenForms[kFormIngredients], nullptr);
}

// A name the file refuses as typed (another ingredient's, one with a control
// character) is a warning, whatever posts it; the row stays in edit with the
// typed text, to be corrected there. Closing still asks Abort or Retry.
TEST_F(IngredientsWindow, ARefusedNameStaysInEditToBeCorrected) {
  // These are the two refusals being checked: a name that clashes with another ingredient's, and a
  // name that contains a control character.
  const QString taken = U("Ya existe un insumo llamado «Trigo». Escriba otro nombre.");
  const QString control = U("El nombre del insumo tiene caracteres de control");
  // Leaves edit by one of four routes. Route 2 moves the current index to row 1 when the current
  // row is 0, and to row 0 otherwise, so the cursor always leaves the edited row. Each route is
  // followed by event processing and Idle so that any queued post runs before the checks.
  const auto post = [&](int path) {
    switch (path) {
      case 0: ins->acInsPost->trigger(); break;
      case 1: QTest::keySequence(Editor(ins->dbg), QKeySequence(Qt::SHIFT | Qt::Key_Return)); break;
      case 2: ins->dbg->setCurrentIndex(ins->tab->index(ins->tab->Current() == 0 ? 1 : 0, 0)); break;
      default: ClickTitle(ins->dbg, 0); break;
    }
    ProcessEvents();
    Idle();
  };
  const struct {
    const char* what;
    std::function<void()> start;
    const char* typed;
    int path;  // 0 "Aceptar", 1 Shift+Enter, 2 another row, 3 a title click
    QString refusal;
  } cases[] = {
      {"copy, Aceptar", [&] { ins->acInsCopy->trigger(); }, "  Trigo  ", 0, taken},
      {"copy, Shift+Enter", [&] { ins->acInsCopy->trigger(); }, "Trigo", 1, taken},
      {"edit, Shift+Enter", [&] { ins->acInsEdit->trigger(); }, "Trigo", 1, taken},
      {"edit, another row", [&] { ins->acInsEdit->trigger(); }, "Trigo", 2, taken},
      {"new, a title click", [&] { ins->acInsInsert->trigger(); }, "Trigo", 3, taken},
      {"edit, control character", [&] { ins->acInsEdit->trigger(); }, "Sor\tgo", 0, control},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from Sorgo, and the row count is taken first so the case can prove it
    // leaves no extra row behind.
    Select(Sorgo);
    const std::int64_t before = Count("SELECT COUNT(*) FROM Ins");
    c.start();
    // The first case types "  Trigo  " and is still refused as taken, so surrounding blanks are
    // trimmed before the clash check.
    Type(ins->dbg, 0, U(c.typed));
    ui.Clear();
    post(c.path);
    ASSERT_EQ(ui.Log.size(), 1) << ui.Log.join('\n').toStdString();
    EXPECT_TRUE(ui.Log[0].startsWith("warning: " + c.refusal)) << ui.Log[0].toStdString();
    EXPECT_NE(ins->State(), TCatalogueForm::TState::Browse);
    // After a refusal, the row keeps the typed text exactly, blanks included, while Trigo remains
    // unique and Sorgo keeps its id.
    EXPECT_EQ(ins->ItemName(), U(c.typed));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins WHERE Nombre = 'Trigo'"), 1);
    EXPECT_EQ(dm.GetIdInsumo(Sorgo), ids.Ins(Sorgo));
    ASSERT_NE(Editor(ins->dbg), nullptr);
    // Corrected, the same way posts it.
    Editor(ins->dbg)->setText("Trigo duro");
    ui.Clear();
    post(c.path);
    EXPECT_EQ(ui.Log, QStringList{});
    EXPECT_EQ(ins->State(), TCatalogueForm::TState::Browse);
    const std::int32_t id = dm.GetIdInsumo("Trigo duro");
    EXPECT_GT(id, 0);
    // Back to the sample's names for the next case.
    if (id == ids.Ins(Sorgo)) EditarInsumo(dm, id, Sorgo);
    else if (id > 0) EliminarInsumo(dm, id);
    Refrescar(*ins->tab, -1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), before);
  }

  // A window that closes must drop the row or post it: Abort or Retry.
  Select(Sorgo);
  ins->acInsEdit->trigger();
  Type(ins->dbg, 0, "Trigo");
  ui.Clear();
  // Closing with a refused name pending asks Abort or Retry. Retry fails again with the same
  // message and Abort drops the row, so the error appears twice, the window closes and Sorgo is
  // unchanged.
  ui.Answers = {TModalResult::Retry, TModalResult::Abort};
  SubOf(ins)->close();
  ProcessEvents();
  EXPECT_EQ(ui.Messages("error"), (QStringList{taken, taken}));
  EXPECT_EQ(OpenForms[kFormIngredients], nullptr);
  EXPECT_EQ(dm.GetIdInsumo(Sorgo), ids.Ins(Sorgo));
}

// The database operations take 32-bit ids: a row that another program gave
// a wider id while the file was open is never taken for the row its id
// would be cut to (a file that holds one when it opens is refused).
TEST_F(IngredientsWindow, ARowWithAnIdPast32BitsIsNeverTakenForAnother) {
  // 4294967298 is 2^32 + 2, so its low 32 bits give 2. The sample must already hold a row with Id
  // 2 for the check to mean anything.
  const std::string cutTo = "2";  // 4294967298 cut to 32 bits
  ASSERT_EQ(Count("SELECT COUNT(*) FROM Ins WHERE Id = " + cutTo), 1);
  const auto values = Count("SELECT COUNT(*) FROM Vals WHERE IdI = " + cutTo);
  // The wide row is inserted straight through the database and the list is refreshed onto it, as
  // though another program had added it while the file was open.
  dm.Db().Exec("INSERT INTO Ins (Id, Nombre) VALUES (4294967298, 'Sorgo ancho')");
  Refrescar(*ins->tab, 4294967298);
  Select("Sorgo ancho");
  // The form gives the wide row no id, so the values grid stays empty and neither delete nor copy
  // can reach row 2.
  EXPECT_EQ(ins->ItemId(), std::nullopt);
  EXPECT_EQ(ins->que->RecordCount(), 0);
  // Delete and copy on that row change nothing. Row 2 and its values remain, the wide row remains,
  // and no message is shown.
  ins->ListDelete();
  ins->ListCopy();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins WHERE Id = " + cutTo), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals WHERE IdI = " + cutTo), values);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins WHERE Nombre = 'Sorgo ancho'"), 1);
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
}

// A file that holds such an id is refused at opening, with the reason.
TEST_F(IngredientsWindow, AFileWithAnIdPast32BitsDoesNotOpen) {
  const QString wide = NewDatabase("ANCHO.KFX");
  // The new file holds one ordinary id and one wider than 32 bits. Opening it must first confirm
  // closing the current file, then fail with a message that names the offending table, column and
  // value.
  db::Connection(wide.toStdString(), db::OpenMode::ReadWrite)
      .Exec("INSERT INTO Ins (Id, Nombre) VALUES (2, 'Maíz'), (4294967298, 'Sorgo ancho')");
  actions.foAccept(wide);
  ProcessEvents();
  EXPECT_EQ(ui.Log, QStringList({U("confirmation: ¿Desea cerrar el archivo actual?"),
                                 U("error: No se pudo abrir el archivo especificado.\nEl archivo tiene códigos de fila "
                                   "más grandes de los que maneja el programa y no se abre: se confundirían unas filas "
                                   "con otras. Use una copia de respaldo del archivo.\nDetalle: Ins.Id = 4294967298")}));
  // After the refusal, no file is connected and no child window is left open.
  EXPECT_FALSE(dm.Connected());
  EXPECT_EQ(ChildCount(), 0);
}

TEST_F(IngredientsWindow, ListPasteTakesAColumnOfNamesAndSkipsHeadersAndExistingOnes) {
  // The header line is skipped and not counted, leaving 5 lines. Yuca and Harina de plumas are
  // added (2). Sorgo exists (1). "Yuca\tsegunda" is read by its first column and repeats Yuca (1).
  // The line of 36 y's is longer than 35 characters (1).
  SetClipboard(U("Nombre\t\r\n"
                 "Yuca\r\n"                 // one column, as a spreadsheet gives it
                 "Harina de plumas\t\r\n"   // the list's own copy
                 "Sorgo\r\n"                // exists
                 "Yuca\tsegunda\r\n") +      // twice
               QString(36, 'y') + "\r\n");
  Press(ins->dbg, QKeySequence(Qt::CTRL | Qt::Key_V));
  EXPECT_GT(dm.GetIdInsumo("Yuca"), 0);
  EXPECT_GT(dm.GetIdInsumo("Harina de plumas"), 0);
  EXPECT_EQ(dm.GetIdInsumo("Nombre"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), static_cast<std::int64_t>(ids.Insumos.size()) + 2);
  EXPECT_TRUE(Names(*ins->tab).contains("Yuca"));
  EXPECT_EQ(ui.Messages("warning"), QStringList{U("Se leyeron 5 líneas del portapapeles:\n"
                                                  "• 2 se agregaron.\n"
                                                  "• 1 ya existía y quedó como estaba.\n"
                                                  "• 1 repetía el nombre de una línea anterior.\n"
                                                  "• 1 se omitió porque el nombre tiene más de 35 caracteres.\n"
                                                  "Corrija las líneas omitidas y vuelva a pegarlas.")});
}

TEST_F(IngredientsWindow, ListPasteSaysWhatItAddedKeptAndRefused) {
  // Each case pastes one clipboard into the list and checks the row count, any added name, and
  // which message kind reports what.
  const struct {
    const char* what;
    QString text;
    // An empty added string means the case expects the ingredient count to stay the same.
    const char* added;   // a name the paste stores, or ""
    const char* kind;    // "warning", "information" or "" (nothing said)
    // In "only names already there", the second Sorgo counts as a repeat of an earlier line, not
    // as a second existing name: 1 added, 1 existed, 2 repeated.
    const char* report;
  } cases[] = {
      {"one long name", QString(36, 'y') + "\t\r\n", "", "warning",
       "Se leyó 1 línea del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque el nombre tiene más de 35 caracteres.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"only names already there", U("Sorgo\r\nYuca\r\nSorgo\r\nYuca\r\n"), "Yuca", "information",
       "Se leyeron 4 líneas del portapapeles:\n"
       "• 1 se agregó.\n"
       "• 1 ya existía y quedó como estaba.\n"
       "• 2 repetían el nombre de una línea anterior."},
      {"blanks around a name are trimmed", U("  Camote  \t\r\n"), "Camote", "", ""},
      {"a tab inside a quoted name", U("\"Avena\toculta\"\t\r\nAvena\r\n"), "Avena", "warning",
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó.\n"
       "• 1 se omitió porque el nombre o la unidad tiene caracteres de control (tabuladores u otros invisibles).\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      // A format character (a zero-width space) is counted like a control
      // character: the other lines are still taken.
      {"an invisible format character in a name", U("Cebada\u200B\r\nCebada\r\n"), "Cebada", "warning",
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó.\n"
       "• 1 se omitió porque el nombre o la unidad tiene caracteres de control (tabuladores u otros invisibles).\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"a blank name", U("   \t\r\n"), "", "warning",
       "Se leyó 1 línea del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque el nombre está vacío.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"a name of a stray accent looks blank", U("\u0301\t\r\n"), "", "warning",
       "Se leyó 1 línea del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque el nombre está vacío.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      // A variation selector and a Cyrillic Ѕ: both read "Sorgo", which exists.
      {"names that read like one there", U("Sorgo\uFE0F\r\n\u0405orgo\r\nCenteno\r\n"), "Centeno", "warning",
       "Se leyeron 3 líneas del portapapeles:\n"
       "• 1 se agregó.\n"
       "• 2 se omitieron porque el nombre se lee igual que otro que ya existe (difiere en letras parecidas o en "
       "caracteres invisibles).\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.Clear();
    const std::int64_t before = Count("SELECT COUNT(*) FROM Ins");
    SetClipboard(c.text);
    Press(ins->dbg, QKeySequence(Qt::CTRL | Qt::Key_V));
    // The count grows by one only in the cases that name an added ingredient.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), before + (*c.added ? 1 : 0));
    if (*c.added) {
      EXPECT_GT(dm.GetIdInsumo(c.added), 0);
    }
    // The report must appear under its own kind and the other kind must stay empty. When kind is
    // "", neither a warning nor an information message may appear.
    for (const char* kind : {"warning", "information"})
      EXPECT_EQ(ui.Messages(kind), QString(kind) == c.kind ? QStringList{U(c.report)} : QStringList()) << kind;
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  }
}

// One values-paste case. The clipboard text goes into Premezcla's values grid, and expected lists
// the nutrients whose stored values change.
struct TIngredientPasteCase {
  const char* name;
  const char* clipboard;
  // When set, zero values are hidden through acCero before the paste.
  bool hideZeros;
  // A number is the value that must be stored for that nutrient, and nullopt would mean the value
  // is removed.
  std::vector<std::pair<const char*, std::optional<double>>> expected;  // nutrient of Premezcla -> value
  // What the user is told when a line is not written; every line read is counted once.
  const char* report = "";
  bool spanish = false;  // es_ES with its decimal comma, else en_US
};

// Lets the test framework print a case by its name alone instead of its raw bytes.
void PrintTo(const TIngredientPasteCase& c, std::ostream* os) { *os << c.name; }

class IngredientsValuesPaste : public IngredientsWindow,
                               public ::testing::WithParamInterface<TIngredientPasteCase> {};

TEST_P(IngredientsValuesPaste, WritesTheLinesThatNameANutrient) {
  const TIngredientPasteCase& c = GetParam();
  const std::int32_t premezcla = ids.Ins(Premezcla);
  // A stored zero for Sodio gives the hidden-zero case a row that acCero hides but that still
  // exists.
  dm.AddValor(premezcla, ids.Nut(Sodio), Currency());  // a stored zero
  Select(Premezcla);
  if (c.hideZeros) ins->acCero->trigger();
  // Snapshot of Premezcla's values before the paste; the expected changes are applied to it below.
  auto before = ValuesOfIngredient(premezcla);
  // The process's default locale is saved here and restored right after the paste, so later cases
  // and tests see it unchanged.
  const QLocale locale;
  QLocale::setDefault(c.spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
  // The separator follows the locale just set: a comma under Spain and a point under the United
  // States.
  const TSeparatorScope separator(c.spanish ? ',' : '.');
  SetClipboard(U(c.clipboard));
  Press(ins->dbgDet, QKeySequence(Qt::CTRL | Qt::Key_V));
  QLocale::setDefault(locale);
  for (const auto& [name, value] : c.expected) {
    // Expected values are converted to the raw four-decimal form, the same form that
    // ValuesOfIngredient returns.
    if (value) before[ids.Nut(name)] = Currency::FromDouble(*value).Raw();
    else before.erase(ids.Nut(name));
  }
  EXPECT_EQ(ValuesOfIngredient(premezcla), before);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(ui.Messages("warning"), *c.report ? QStringList{U(c.report)} : QStringList());
}

// Worked cases. Under en_US, "1,5" is refused and "1.5" pastes over the hidden zero. Under Spain,
// "3.250,5" gives 3250.5, " Calcio " is trimmed and "1.000" gives 1000, while "1.5", "0.125" and
// "0.125.000" are refused and "0,125" gives 0.125. 922337203685477.5808 is one step past the
// largest signed 64-bit integer divided by 10000, the largest amount with four decimals. Each
// instance takes its name field as its test name.
INSTANTIATE_TEST_SUITE_P(
    Clipboards, IngredientsValuesPaste,
    ::testing::Values(
        TIngredientPasteCase{"TheGridsOwnCopy", "Nutrientes\tValor\t\r\nGrasa\t0.5\t\r\nCalcio\t12\t\r\n", false,
                             {{Grasa, 0.5}, {Calcio, 12}}},
        TIngredientPasteCase{"AHiddenZero", "Sodio\t1,5\r\nSodio\t1.5\r\n", true, {{Sodio, 1.5}},
                             "Se leyeron 2 líneas del portapapeles:\n"
                             "• 1 se pegó.\n"
                             "• 1 se omitió porque falta el valor o no es un número.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas."},
        TIngredientPasteCase{"UnknownNutrientAndText", "Vitamina A\t3\nGrasa\tpoca\n", false, {},
                             "Se leyeron 2 líneas del portapapeles:\n"
                             "• No se tomó ninguna.\n"
                             "• 1 se omitió porque falta el valor o no es un número.\n"
                             "• 1 se omitió porque no hay ningún nutriente con ese nombre.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas."},
        TIngredientPasteCase{"EveryLineBreak", "Lisina\t1\rMetionina\t2\nFibra Cruda\t3\r\n", false,
                             {{Lisina, 1}, {Metionina, 2}, {Fibra, 3}}},
        // A spreadsheet's grouped numbers, as the user's locale writes them.
        TIngredientPasteCase{"GroupedUnderSpain",
                             "Energía Metabolizable\t3.250,5\r\nGrasa\t1.5\r\n Calcio \t1.000\r\nSal\r\n",
                             false, {{Energia, 3250.5}, {Calcio, 1000}},
                             "Se leyeron 4 líneas del portapapeles:\n"
                             "• 2 se pegaron.\n"
                             "• 2 se omitieron porque falta el valor o no es un número.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas.",
                             true},
        // "0.125" is never 125 where the comma separates decimals, nor "0,125"
        // where the point does.
        TIngredientPasteCase{"ALeadingZeroUnderSpain", "Grasa\t0.125\r\nCalcio\t0,125\r\nSodio\t0.125.000\r\n", false,
                             {{Calcio, 0.125}},
                             "Se leyeron 3 líneas del portapapeles:\n"
                             "• 1 se pegó.\n"
                             "• 2 se omitieron porque falta el valor o no es un número.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas.",
                             true},
        TIngredientPasteCase{"ALeadingZeroUnderTheUnitedStates", "Grasa\t0,125\r\nCalcio\t0.125\r\n", false,
                             {{Calcio, 0.125}},
                             "Se leyeron 2 líneas del portapapeles:\n"
                             "• 1 se pegó.\n"
                             "• 1 se omitió porque falta el valor o no es un número.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas."},
        // Numbers beyond an amount's range are said to be so, with the range.
        TIngredientPasteCase{"NumbersTooLarge", "Grasa\t1e308\r\nCalcio\t922337203685477.5808\r\n", false, {},
                             "Se leyeron 2 líneas del portapapeles:\n"
                             "• No se tomó ninguna.\n"
                             "• 2 se omitieron porque el valor es demasiado grande: escriba uno entre "
                             "-922337203685477 y 922337203685477.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas."},
        TIngredientPasteCase{"GroupedUnderTheUnitedStates", "Energía Metabolizable\t3,250.5\r\nGrasa\t1,5\r\n",
                             false, {{Energia, 3250.5}},
                             "Se leyeron 2 líneas del portapapeles:\n"
                             "• 1 se pegó.\n"
                             "• 1 se omitió porque falta el valor o no es un número.\n"
                             "Corrija las líneas omitidas y vuelva a pegarlas."}),
    [](const ::testing::TestParamInfo<TIngredientPasteCase>& info) { return std::string(info.param.name); });

TEST_F(IngredientsWindow, CopiedValuesPasteIntoAnotherIngredientWithoutUnits) {
  Select(Maiz);
  // Ctrl+A then Ctrl+C copies every value of Maíz, and the copy starts with the
  // "Nutrientes\tValor" header.
  Press(ins->dbgDet, QKeySequence(Qt::CTRL | Qt::Key_A));
  Press(ins->dbgDet, QKeySequence(Qt::CTRL | Qt::Key_C));
  EXPECT_TRUE(Clipboard().startsWith("Nutrientes\tValor\t\r\n")) << Clipboard().toStdString();
  // Column 1 of the values grid is shown during the copy, yet pasting into Premezcla must leave
  // exactly Maíz's values.
  EXPECT_FALSE(ins->dbgDet->isColumnHidden(1));
  Select(Premezcla);
  Press(ins->dbgDet, QKeySequence(Qt::CTRL | Qt::Key_V));
  auto maiz = ValuesOfIngredient(ids.Ins(Maiz));
  // The price lives on the other tab, so it is neither copied nor pasted; Premezcla keeps its own.
  maiz[ids.Precio] = ValuesOfIngredient(ids.Ins(Premezcla))[ids.Precio];  // prices are on the other tab
  EXPECT_EQ(ValuesOfIngredient(ids.Ins(Premezcla)), maiz);
}

TEST_F(IngredientsWindow, CalculationMakesAnIngredientOfOthersForNutrientsOfTypeZero) {
  Select(Premezcla);
  // The expression averages two ingredients. It is evaluated once per nutrient of type zero and
  // written into Premezcla.
  picks.Expressions = {U("E('Maíz amarillo') / 2 + E('Harina de soya 44%') / 2")};
  const auto before = ValuesOfIngredient(ids.Ins(Premezcla));
  ins->acFx->trigger();
  EXPECT_EQ(picks.Log, QStringList{"expression " + U(Premezcla) + " [] 3, 17 names"});
  const auto after = ValuesOfIngredient(ids.Ins(Premezcla));
  const std::int32_t premezcla = ids.Ins(Premezcla);
  // Raw amounts carry four decimals: (8.5 + 44.0) / 2 = 26.25, stored as 262500.
  EXPECT_EQ(Value(premezcla, ids.Nut(Proteina)), Currency::FromRaw(262500));  // (8.5 + 44.0) / 2
  EXPECT_EQ(Value(premezcla, ids.Nut(Energia)), Currency::FromRaw(27900000));  // (3350 + 2230) / 2
  EXPECT_EQ(Value(premezcla, ids.Nut(Grasa)), Currency::FromRaw(23000));  // (3.8 + 0.8) / 2
  // Prices and dry matter are not computed.
  EXPECT_EQ(after.at(ids.Precio), before.at(ids.Precio));
  EXPECT_EQ(after.at(ids.MateriaSeca), before.at(ids.MateriaSeca));
  // The result adds 9 values that Premezcla did not hold before, while the price and dry matter
  // keep their old values.
  EXPECT_EQ(after.size(), before.size() + 9);

  // A look-up of an ingredient no one bears is asked about; No changes nothing.
  picks.Expressions = {QString("E('Maiz amarillo') * 2")};
  ui.Answers = {TModalResult::No};
  ins->acFx->trigger();
  EXPECT_EQ(ValuesOfIngredient(premezcla), after);
  ASSERT_EQ(ui.Messages("warning").size(), 1);
  EXPECT_TRUE(ui.Messages("warning")[0].contains("E('Maiz amarillo') (no existe)"));

  // Only the energy of maize gives a result too large: the value is named
  // and nothing is written.
  picks.Expressions = {U("E('Maíz amarillo') * 1e12")};
  ui.Clear();
  ins->acFx->trigger();
  EXPECT_EQ(ValuesOfIngredient(premezcla), after);
  ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(ui.Messages("error")[0].startsWith(
      U("El resultado de la expresión para «Energía Metabolizable» en «Premezcla vitamínica» es 3350000000000000: "
        "no cabe en un valor de contenido")))
      << ui.Messages("error")[0].toStdString();
}

TEST_F(IngredientsWindow, ItsOwnFindDialogStaysOpenWhileTheUserSearches) {
  ins->acInsFind->trigger();
  TFindDialog* fd = ins->FindDialog();
  ASSERT_NE(fd, nullptr);
  // The window uses its own find dialog, not the shared one, and that dialog stays visible after
  // each search.
  EXPECT_NE(fd, &TFindDialog::Shared());
  EXPECT_TRUE(fd->isVisible());
  // "harina de s" matches Soya44 first. Searching again moves to Soya48, and a third search wraps
  // past the end back to Soya44.
  fd->SetFindText("harina de s");
  EXPECT_TRUE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Soya44);
  EXPECT_TRUE(fd->isVisible());
  // "Buscar siguiente" goes on from the row after the current one, and
  // round past the end.
  EXPECT_TRUE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Soya48);
  EXPECT_TRUE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Soya44);
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  // "sorgo r" matches no name, so the search fails and the current row is kept.
  fd->SetFindText("sorgo r");
  EXPECT_FALSE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Soya44);
  // With whole words only, "sorgo" finds Sorgo. A second search finds no other row and says so in
  // an information message.
  fd->SetWholeWord(true);
  fd->SetFindText("sorgo");
  EXPECT_TRUE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Sorgo);
  // No other row matches: the user is told, and stays where they are.
  ui.Clear();
  EXPECT_FALSE(fd->fdFind());
  EXPECT_EQ(ins->ItemName(), Sorgo);
  EXPECT_EQ(ui.Messages("information"),
            QStringList{U("No hay otro nombre que coincida con «sorgo»: el único es el de la fila actual.")});
  // Placed beside the list it searches, none of the list's rows under it.
  const QRect list(ins->dbgList->mapToGlobal(QPoint(0, 0)), ins->dbgList->size());
  EXPECT_FALSE(fd->frameGeometry().intersects(list));
  SubOf(ins)->close();
  ProcessEvents();
}

TEST_F(IngredientsWindow, TabsKeepTheSortAndTitleClicksGoThroughTheMessage) {
  Select(Maiz);
  // Posting the message with (2, 2) acts like a click on the "Valor" title. It sets ValuesOrder to
  // 4 and sorts on column 2, so Energía, at 3350, ends up last.
  PostMsg(ins, WM_INS_CMD, 2, 2);  // the "Valor" title
  ProcessEvents();
  EXPECT_EQ(ins->ValuesOrder(), 4);
  EXPECT_EQ(ins->que->SortColumn(), 2);
  EXPECT_EQ(Names(*ins->que).last(), Energia);  // 3350 kcal
  // Switching tabs and back keeps that values order.
  ShowTab(1);
  ShowTab(0);
  EXPECT_EQ(ins->ValuesOrder(), 4);
  EXPECT_EQ(Names(*ins->que).last(), Energia);
  // Posting (4, 0) sets the list order to 1, which puts Trigo first, while the current ingredient
  // stays Maíz.
  PostMsg(ins, WM_INS_CMD, 4, 0);
  ProcessEvents();
  EXPECT_EQ(ins->ListOrder(), 1);
  EXPECT_EQ(Names(*ins->tab).first(), "Trigo");
  EXPECT_EQ(ins->ItemName(), Maiz);
}

}  // namespace
}  // namespace vorl::testing
