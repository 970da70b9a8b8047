// The nutrients window on the sample database: enabling rules by state, the
// list's commands and refusals, values added, edited, deleted and pasted,
// the calculation from an expression, sorting through the window's message,
// find, the keys by focus, and a read-only file.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <sqlite3.h>

#include "catalogue_fixture.h"
#include "dialogs/expression_editor.h"
#include "dialogs/qt_pick_services.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "widgets/find_dialog.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

// Fixture for every test below: the catalogue fixture is built first, either writable or
// read-only, and then the nutrients form is opened, so each test starts with the window showing
// the first tab and its first row.
class NutrientsWindow : public TCatalogueFixture {
protected:
  explicit NutrientsWindow(bool ReadOnly = false) : TCatalogueFixture(ReadOnly) {
    // Open hands back the form registered under kFormNutrients and the cast assumes it is a
    // TfNutAF; tests that depend on it being there assert that nut is not null.
    nut = static_cast<TfNutAF*>(Open(kFormNutrients));
  }
  TfNutAF* nut = nullptr;
};

class NutrientsWindowReadOnly : public NutrientsWindow {
protected:
  // Passing true builds the same window over a file opened read-only, so every writing command has
  // to turn itself off.
  NutrientsWindowReadOnly() : NutrientsWindow(true) {}
};

// Object names of the actions expected on in every state these tests reach, including an inserted
// row, an empty tab and a read-only file; each test adds the names its own state enables.
const QStringList kAlwaysOn = {"WindowClose1", "acCero", "acCopyDet", "acCopyNut", "acDetAll", "acNutAll"};

// Takes the list by value and returns it sorted, so the expected lists can be written in any order
// and still compare equal to Enabled(nut).
QStringList Sorted(QStringList l) {
  l.sort();
  return l;
}

// Opening once, then checking: the title, a maximized subwindow, the merged menu, the first tab's
// ten rows with Calcio current, an unsorted list, and values sorted by their first column.
TEST_F(NutrientsWindow, OpensOnceWithNutrientsAndTheValuesOfTheFirst) {
  ASSERT_NE(nut, nullptr);
  EXPECT_EQ(nut->windowTitle(), "Nutrientes");
  EXPECT_TRUE(SubOf(nut)->isMaximized());
  EXPECT_EQ(nut->MergedMenu()->title(), "&Nutrientes");
  // Types 0 and 2 on the first tab, by name; no bold title on the list yet.
  EXPECT_EQ(nut->tab->RecordCount(), 10);
  EXPECT_EQ(nut->ItemName(), Calcio);
  EXPECT_TRUE(Names(*nut->tab).contains(U(texts::MateriaSeca)));
  EXPECT_FALSE(Names(*nut->tab).contains(U(texts::Precio)));
  EXPECT_EQ(nut->tab->SortColumn(), -1);
  EXPECT_EQ(nut->que->SortColumn(), 0);
  // On the first tab the values grid holds one row for each stored Vals row of the current
  // nutrient, so its count is read straight from the table.
  EXPECT_EQ(nut->que->RecordCount(), Count("SELECT COUNT(*) FROM Vals WHERE IdN = " + std::to_string(ids.Nut(Calcio))));
  EXPECT_EQ(nut->que->Columns()[0].Title, "Insumos");

  // On the second tab the values grid has one row for every ingredient, whether or not a value is
  // stored.
  ShowTab(1);
  EXPECT_EQ(Names(*nut->tab), QStringList{U(texts::Precio)});
  EXPECT_EQ(nut->que->RecordCount(), static_cast<int>(ids.Insumos.size()));

  // "&Nutrientes" again shows the same window.
  actions.acNut->trigger();
  ProcessEvents();
  // OpenForms keeps one pointer per form id; getting the same pointer back shows the action did
  // not build a second window.
  EXPECT_EQ(OpenForms[kFormNutrients], nut);
  SubOf(nut)->close();
  ProcessEvents();
  // Closing the subwindow clears the registry entry, so the next open builds a fresh window.
  EXPECT_EQ(OpenForms[kFormNutrients], nullptr);
}

TEST_F(NutrientsWindow, EnablingRulesByState) {
  // The enabled set in plain browse state on a filled first tab, kept as the baseline that a
  // cancel must return to.
  const QStringList all = Enabled(nut);
  EXPECT_EQ(all, Sorted(kAlwaysOn + QStringList{"acNutInsert", "acNutDel", "acNutEdit", "acNutCopy", "acNutFind",
                                               "acFx", "acToPrecio", "acDetAdd", "acDetDel", "acDetEdit",
                                               "acPasteNut", "acPasteDet"}));
  // A row being inserted has no id yet: nothing may be written for it.
  nut->ListInsert();
  // While a row is being inserted only post, cancel and find join the always-on actions.
  EXPECT_EQ(Enabled(nut), Sorted(kAlwaysOn + QStringList{"acNutPost", "acNutCancel", "acNutFind"}));
  nut->ListCancel();
  EXPECT_EQ(Enabled(nut), all);

  // An empty tab: only a new nutrient or a pasted list.
  dm.Db().Execute("UPDATE Grupos SET Precio = NULL");
  dm.Db().Execute("DELETE FROM Nut WHERE IdT = 1");
  ShowTab(1);
  EXPECT_TRUE(nut->tab->IsEmpty());
  EXPECT_EQ(Enabled(nut), Sorted(kAlwaysOn + QStringList{"acNutInsert", "acPasteNut"}));
  // The commands called directly write nothing for nutrient 0 either.
  picks.Ticks = {QStringList{Maiz}};
  ui.Inputs = {QString("5")};
  picks.Expressions = {QString("1")};
  SetClipboard(U(Maiz) + "\t7\r\n");
  // These calls skip the actions entirely, so the refusal has to live inside each command and not
  // only in the enabling rules.
  nut->AddVal();
  nut->Calculate();
  nut->ValuesPaste();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals WHERE IdN = 0"), 0);
  EXPECT_TRUE(picks.Log.isEmpty());
}

// On a read-only file only find joins the always-on actions.
TEST_F(NutrientsWindowReadOnly, OnlyFindingAndCopyingStayOn) {
  ASSERT_NE(nut, nullptr);
  EXPECT_EQ(Enabled(nut), Sorted(kAlwaysOn + QStringList{"acNutFind"}));
  // Neither a double-click nor Enter edits a value, and nothing writes.
  DoubleClick(nut->dbgDet, 0, 1);
  nut->dbgDet->setFocus();
  // Enter is sent to the values grid with the focus on it, the same path that edits a value in the
  // writable window.
  QTest::keyClick(nut->dbgDet, Qt::Key_Return);
  ProcessEvents();
  picks.Expressions = {QString("1")};
  // A well-formed nutrient line, which a writable window would add through ListPaste.
  SetClipboard("Treonina\t%\r\n");
  nut->ListPaste();
  nut->ValuesPaste();
  nut->Calculate();
  nut->ListInsert();
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(picks.Log.isEmpty()) << picks.Log.join('\n').toStdString();
  // The window stays in Browse, which shows that ListInsert was refused as well.
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Browse);
  // Find and copy still work.
  nut->dbgNut->setFocus();
  // Copying still works: the list's copy begins with its header row, and each row ends in a tab
  // and CR LF.
  QTest::keyClick(nut->dbgNut, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Clipboard().startsWith("Nombre\tUnidad\t\r\n"));
}

TEST_F(NutrientsWindow, NewNutrientJoinsTheGroupsOnlyFromTheFirstTab) {
  // Each case gives the tab to insert on, the name to type and the number of EN rows the new
  // nutrient should get.
  const struct {
    int tab;
    const char* name;
    std::int64_t memberships;
  } cases[] = {{0, "Treonina", 1}, {1, "Precio 2024", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowTab(c.tab);
    nut->ListInsert();
    EXPECT_EQ(nut->ItemName(), "Nuevo nutriente");
    EXPECT_EQ(nut->ItemField("Unidad"), "%");
    // Type writes into a column of the list grid: column 0 is the name, column 1 the unit.
    Type(nut->dbgNut, 0, c.name);
    Type(nut->dbgNut, 1, "g/kg");
    nut->ListPost();
    // GetIdNutriente gives 0 for a name that is not stored, as the delete test shows, so a
    // positive id proves the post.
    const std::int32_t id = dm.GetIdNutriente(c.name);
    ASSERT_GT(id, 0);
    EXPECT_EQ(nut->State(), TCatalogueForm::TState::Browse);
    EXPECT_EQ(nut->ItemId(), id);
    // Count returns the one value its query selects, so here it reads the stored IdT, which
    // matches the tab: 0 for the first, 1 for the second.
    EXPECT_EQ(Count("SELECT IdT FROM Nut WHERE Id = " + std::to_string(id)), c.tab);
    // The comparison selects 1 only when the stored unit is exactly 'g/kg'.
    EXPECT_EQ(Count("SELECT Unidad = 'g/kg' FROM Nut WHERE Id = " + std::to_string(id)), 1);
    // A nutrient inserted on the first tab gets one EN row; one inserted on the second gets none.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EN WHERE IdN = " + std::to_string(id)), c.memberships);
  }
}

TEST_F(NutrientsWindow, EachNewRowIsOfferedANameNoNutrientHolds) {
  // The names are taken across both tabs.
  const struct {
    int tab;
    const char* name;
  } cases[] = {{0, "Nuevo nutriente"}, {0, "Nuevo nutriente 2"}, {1, "Nuevo nutriente 3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowTab(c.tab);
    nut->acNutInsert->trigger();
    EXPECT_EQ(nut->ItemName(), c.name);
    // Accepted as it comes.
    nut->acNutPost->trigger();
    EXPECT_EQ(ui.Log, QStringList{}) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(nut->State(), TCatalogueForm::TState::Browse);
    EXPECT_GT(dm.GetIdNutriente(c.name), 0);
  }
}

TEST_F(NutrientsWindow, EditsArePostedCancelledOrRefused) {
  Select(Sodio);
  const std::int32_t sodio = ids.Nut(Sodio);
  nut->ListEdit();
  Type(nut->dbgNut, 0, "Sodio total");
  // Cancelling puts back both the displayed name and the stored row under the same id.
  nut->ListCancel();
  EXPECT_EQ(nut->ItemName(), Sodio);
  EXPECT_EQ(dm.GetIdNutriente(Sodio), sodio);

  // A blank name is refused and the row stays in edit.
  nut->ListEdit();
  // A name made only of blanks counts as blank.
  Type(nut->dbgNut, 0, "   ");
  nut->ListPost();
  EXPECT_EQ(ui.Messages("warning"), QStringList{U(kBlankNameRefused)});
  // The row stays in Edit so the user can correct it; the following post renames the nutrient and
  // keeps its id.
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Edit);
  Type(nut->dbgNut, 0, "Sodio total");
  nut->ListPost();
  EXPECT_EQ(dm.GetIdNutriente("Sodio total"), sodio);

  // Moving to another row posts the row being typed.
  nut->ListInsert();
  Type(nut->dbgNut, 0, "Valina");
  // Moving the current index to row 0, which is Calcio, is enough to post the row being typed.
  nut->dbgNut->setCurrentIndex(nut->tab->index(0, 0));
  ProcessEvents();
  EXPECT_GT(dm.GetIdNutriente("Valina"), 0);
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Browse);
  EXPECT_EQ(nut->ItemName(), Calcio);

  // A cancelled insert leaves no row and goes back where it was.
  Select(Grasa);
  nut->ListInsert();
  // Cancelling an insert puts the current row back on Grasa, where it was before the insert.
  nut->ListCancel();
  EXPECT_EQ(nut->ItemName(), Grasa);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Nut WHERE Nombre = 'Nuevo nutriente'"), 0);
}

TEST_F(NutrientsWindow, ATakenNameIsRefusedAndBlanksAroundATypedNameAreDropped) {
  Select(Sodio);
  const std::int32_t sodio = ids.Nut(Sodio);
  // Another nutrient's name, blanks around it: refused with a warning, naming
  // it; nothing changes and the row stays in edit with the typed text.
  nut->ListEdit();
  // The duplicate check trims the typed text before comparing it, so this padded name clashes with
  // Calcio and the warning names it trimmed.
  Type(nut->dbgNut, 0, "  Calcio ");
  nut->acNutPost->trigger();
  EXPECT_EQ(ui.Log, QStringList{U("warning: Ya existe un nutriente llamado «Calcio». Escriba otro nombre.")});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Nut WHERE Nombre = 'Calcio'"), 1);
  EXPECT_EQ(dm.GetIdNutriente(Sodio), sodio);
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Edit);
  // The grid keeps the untrimmed text, so the user sees exactly what they typed.
  EXPECT_EQ(nut->ItemName(), "  Calcio ");
  ui.Clear();
  nut->ListCancel();
  // A free name is stored without the blanks typed around it.
  nut->ListEdit();
  Type(nut->dbgNut, 0, "  Sodio total  ");
  // The unit is trimmed too: it is stored as 'g'.
  Type(nut->dbgNut, 1, " g ");
  nut->acNutPost->trigger();
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(dm.GetIdNutriente("Sodio total"), sodio);
  EXPECT_EQ(Count("SELECT Unidad = 'g' FROM Nut WHERE Id = " + std::to_string(sodio)), 1);
  // A copy takes a free name.
  nut->acNutCopy->trigger();
  EXPECT_GT(dm.GetIdNutriente("Sodio total copia"), 0);
}

TEST_F(NutrientsWindow, DeleteAsksAndRefusesGroupPricesAndNutrientsOfOpenFormulas) {
  // The starter formula limits fat; while its window is open fat stays.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // The formula window took the activation; the nutrients window is brought back before its
  // commands are called.
  Activate(nut);
  Select(Grasa);
  ui.Clear();
  nut->ListDelete();
  // A single warning and no confirmation: the in-use check comes before the question.
  ASSERT_EQ(ui.Log.size(), 1);
  EXPECT_EQ(ui.Log[0], U("warning: No se puede eliminar el nutriente Grasa: lo usa la ventana abierta «Fórmula ") +
                           U(Iniciador) + U("». Cierre esa ventana y vuelva a intentarlo."));
  EXPECT_EQ(dm.GetIdNutriente(Grasa), ids.Nut(Grasa));
  SubOf(f)->close();
  ProcessEvents();

  ui.Clear();
  // Answering No to the confirmation leaves the nutrient stored.
  ui.Answers = {TModalResult::No};
  nut->ListDelete();
  EXPECT_EQ(ui.Log, QStringList{U("confirmation: ¿Desea eliminar el nutriente Grasa?\n\r El cambio será permanente.")});
  EXPECT_EQ(dm.GetIdNutriente(Grasa), ids.Nut(Grasa));
  // No answer is queued this time, and the deletion goes through, which shows an unqueued
  // confirmation counts as accepted.
  nut->ListDelete();
  EXPECT_EQ(dm.GetIdNutriente(Grasa), 0);
  // The nutrient's values, its group memberships and its RNut rows are removed together with it.
  for (const char* table : {"Vals", "EN", "RNut"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE IdN = " + std::to_string(ids.Nut(Grasa))), 0);
  // After the delete the current row has moved off the deleted nutrient.
  EXPECT_NE(nut->ItemName(), Grasa);

  // The group's price nutrient stays: its formulas would cost nothing.
  ShowTab(1);
  ui.Clear();
  nut->ListDelete();
  EXPECT_EQ(ui.Log, QStringList{U("warning: No se puede eliminar el nutriente Precio: es el precio del grupo «") +
                                U(fixtures::names::Grupo) +
                                U("». Elija otro precio para ese grupo en la ventana de grupos y vuelva a "
                                  "intentarlo.")});
  EXPECT_EQ(dm.GetIdNutriente(std::string(texts::Precio)), ids.Precio);
}

TEST_F(NutrientsWindow, TheGroupsPriceNutrientIsNotConvertedToAnotherType) {
  ShowTab(1);
  ASSERT_EQ(nut->ItemName(), U(texts::Precio));
  ui.Clear();
  // Converting to the other type is refused with an error, not a warning, and the nutrient stays
  // of type 1 on the second tab.
  nut->acToNut->trigger();
  EXPECT_EQ(ui.Log, QStringList{U("error: No se puede convertir a otro tipo el nutriente Precio: es el precio del "
                                  "grupo «") +
                                U(fixtures::names::Grupo) +
                                U("». Elija otro precio para ese grupo en la ventana de grupos y vuelva a "
                                  "intentarlo.")});
  EXPECT_EQ(Count("SELECT IdT FROM Nut WHERE Id = " + std::to_string(ids.Precio)), 1);
  EXPECT_EQ(Names(*nut->tab), QStringList{U(texts::Precio)});
}

TEST_F(NutrientsWindow, DeleteIsRefusedWhileAnOpenMixShowsTheNutrient) {
  // The last mix in the sample, the manual mix named in the warning, shows Lisina while its window
  // is open.
  TfMMAF* mix = OpenMix(ids.Mezclas.back());
  ASSERT_NE(mix, nullptr);
  Activate(nut);
  Select(Lisina);
  ui.Clear();
  nut->ListDelete();
  EXPECT_EQ(ui.Log, QStringList{U("warning: No se puede eliminar el nutriente Lisina: lo usa la ventana abierta "
                                  "«Mezcla: ") +
                                U(fixtures::names::MezclaManual) +
                                U("». Cierre esa ventana y vuelva a intentarlo.")});
  EXPECT_EQ(dm.GetIdNutriente(Lisina), ids.Nut(Lisina));

  // Closed, the mix no longer shows it: the delete asks.
  SubOf(mix)->close();
  ProcessEvents();
  // Closing the mix moves the activation, so the nutrients window is activated and Lisina selected
  // again before the delete.
  Activate(nut);
  Select(Lisina);
  ui.Clear();
  ui.Answers = {TModalResult::No};
  nut->ListDelete();
  EXPECT_EQ(ui.Log, QStringList{U("confirmation: ¿Desea eliminar el nutriente Lisina?\n\r El cambio será permanente.")});
}

TEST_F(NutrientsWindow, CopyGetsTheValuesAndConversionMovesTheRowToTheOtherTab) {
  Select(Lisina);
  // ListCopy leaves the copied row in Edit so it can be renamed before it is posted.
  nut->ListCopy();
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Edit);
  Type(nut->dbgNut, 0, "Lisina digestible");
  nut->ListPost();
  const std::int32_t copy = dm.GetIdNutriente("Lisina digestible");
  ASSERT_GT(copy, 0);
  // After the post the copy holds the same ingredient-to-value map as Lisina.
  EXPECT_EQ(ValuesOfNutrient(copy), ValuesOfNutrient(ids.Nut(Lisina)));

  // On the first tab the row already has type 0, so the action that converts to type 0 is off.
  EXPECT_FALSE(nut->acToNut->isEnabled());
  nut->acToPrecio->trigger();
  // acToPrecio stores IdT 1, which takes the row off the first tab and puts it on the second.
  EXPECT_EQ(Count("SELECT IdT FROM Nut WHERE Id = " + std::to_string(copy)), 1);
  EXPECT_FALSE(Names(*nut->tab).contains("Lisina digestible"));
  ShowTab(1);
  EXPECT_TRUE(Names(*nut->tab).contains("Lisina digestible"));
  // On the second tab the opposite holds: of the conversion actions only acToNut is on.
  EXPECT_EQ(Enabled(nut).filter("acTo"), QStringList{"acToNut"});
}

TEST_F(NutrientsWindow, ClosingPostsTheRowBeingTyped) {
  nut->ListInsert();
  Type(nut->dbgNut, 0, "Treonina");
  // Closing with a row in Insert posts it before the window goes away.
  SubOf(nut)->close();
  ProcessEvents();
  EXPECT_GT(dm.GetIdNutriente("Treonina"), 0);
  EXPECT_EQ(OpenForms[kFormNutrients], nullptr);
}

TEST_F(NutrientsWindow, AFailedPostOnClosingAsksAbortOrRetry) {
  // The TEMP trigger makes every insert into Nut fail, so each post of the new row fails.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Nut BEGIN SELECT RAISE(ABORT, 'refused'); END");
  nut->ListInsert();
  Type(nut->dbgNut, 0, "Valina");
  // Any other answer keeps the window with its row.
  ui.Answers = {TModalResult::Cancel};
  SubOf(nut)->close();
  ProcessEvents();
  EXPECT_EQ(OpenForms[kFormNutrients], nut);
  // The window stays open with the row still in Insert, so nothing typed is lost.
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Insert);
  // Retry fails again; Abort gives the row up and the window closes.
  ui.Clear();
  // Retry tries again and fails again, and Abort drops the row; each failed post raises its own
  // error, two in all.
  ui.Answers = {TModalResult::Retry, TModalResult::Abort};
  SubOf(nut)->close();
  ProcessEvents();
  EXPECT_EQ(ui.Messages("error").size(), 2);
  EXPECT_EQ(OpenForms[kFormNutrients], nullptr);
  EXPECT_EQ(dm.GetIdNutriente("Valina"), 0);
}

TEST_F(NutrientsWindow, ValuesAreAddedEditedAndDeleted) {
  Select(Grasa);
  const std::int32_t grasa = ids.Nut(Grasa), premezcla = ids.Ins(Premezcla);
  // Both ingredients are ticked, and the prompts come in the order the expected messages show:
  // Carbonato first, then Premezcla.
  picks.Ticks = {QStringList{Premezcla, Carbonato}};
  ui.Inputs = {std::nullopt, QString("1.5")};  // the first prompt, of Carbonato, is cancelled
  nut->acDetAdd->trigger();
  // 1.5 is stored as raw 15000: amounts keep four decimals.
  EXPECT_EQ(Value(premezcla, grasa), Currency::FromRaw(15000));
  // A cancelled prompt writes nothing for that ingredient.
  EXPECT_EQ(Value(ids.Ins(Carbonato), grasa), std::nullopt);
  // Each prompt names the ingredient and the nutrient.
  EXPECT_EQ(ui.Log, QStringList({U("input: Editar contenido / Ingrese el valor de Grasa en ") + U(Carbonato) + ": [0]",
                                 U("input: Editar contenido / Ingrese el valor de Grasa en ") + U(Premezcla) + ": [0]"}));

  // LocateKey makes Premezcla the current row, so the Enter that follows edits that row's value.
  ASSERT_TRUE(nut->que->LocateKey(premezcla));
  ui.Inputs = {QString("2.25")};
  nut->dbgDet->setFocus();
  QTest::keyClick(nut->dbgDet, Qt::Key_Return);  // Enter edits, through the message
  ProcessEvents();
  EXPECT_EQ(Value(premezcla, grasa), Currency::FromRaw(22500));
  // After the edit the current row stays on the ingredient that was edited.
  EXPECT_EQ(nut->que->CurrentKey(), premezcla);

  // A double-click edits the value it is on.
  ui.Clear();
  ui.Inputs = {std::nullopt};
  // In name order row 0 is Aceite de soya, and its prompt offers the stored 99 as the default.
  DoubleClick(nut->dbgDet, 0, 1);
  EXPECT_EQ(ui.Log, QStringList{U("input: Editar contenido / Ingrese el valor de Grasa en Aceite de soya: [99]")});

  ASSERT_TRUE(nut->que->LocateKey(premezcla));
  const int row = nut->que->Current();
  // The key of the row below is taken before the delete, since the current row should move there.
  const auto next = nut->que->KeyAt(row + 1);
  nut->acDetDel->trigger();
  ProcessEvents();
  EXPECT_EQ(Value(premezcla, grasa), std::nullopt);
  EXPECT_EQ(nut->que->CurrentKey(), next);
}

// One clipboard case for the values paste.
struct TValuePasteCase {
  const char* name;
  const char* clipboard;
  bool hideZeros;
  // A value sets the expected amount for that ingredient; nullopt expects its value to be gone.
  std::vector<std::pair<const char*, std::optional<double>>> expected;  // ingredient -> Grasa after the paste
  // The warning when a line is not written; every line read is counted once.
  const char* report = "";
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const TValuePasteCase& c, std::ostream* os) { *os << c.name; }

class NutrientsValuesPaste : public NutrientsWindow, public ::testing::WithParamInterface<TValuePasteCase> {};

TEST_P(NutrientsValuesPaste, WritesTheLinesThatNameAnIngredient) {
  const TValuePasteCase& c = GetParam();
  const std::int32_t grasa = ids.Nut(Grasa);
  // With a zero stored for Premezcla, hiding zeros takes it off the grid and the AHiddenZero case
  // can paste onto a row that is not shown.
  dm.AddValor(ids.Ins(Premezcla), grasa, Currency());  // a stored zero
  Select(Grasa);
  if (c.hideZeros) {
    // acCero hides the rows whose value is zero.
    nut->acCero->trigger();
    ASSERT_FALSE(Names(*nut->que).contains(Premezcla));
  }
  auto before = ValuesOfNutrient(grasa);
  SetClipboard(U(c.clipboard));
  nut->dbgDet->setFocus();
  QTest::keyClick(nut->dbgDet, Qt::Key_V, Qt::ControlModifier);
  ProcessEvents();
  for (const auto& [name, value] : c.expected) {
    // The expected map is built from the stored values by applying only the case's changes, so
    // rows outside the paste must keep their values.
    if (value) before[ids.Ins(name)] = Currency::FromDouble(*value).Raw();
    else before.erase(ids.Ins(name));
  }
  EXPECT_EQ(ValuesOfNutrient(grasa), before);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // An empty report means the paste must raise no warning at all.
  EXPECT_EQ(ui.Messages("warning"), *c.report ? QStringList{U(c.report)} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Clipboards, NutrientsValuesPaste,
    ::testing::Values(
        TValuePasteCase{"TheGridsOwnCopy", "Insumos\tValor\t\r\nMaíz amarillo\t4.5\t\r\nSorgo\t3\t\r\n", false,
                        {{Maiz, 4.5}, {Sorgo, 3}}},
        TValuePasteCase{"AHiddenZero", "Premezcla vitamínica\t0.5\r\n", true, {{Premezcla, 0.5}}},
        TValuePasteCase{"UnknownIngredientAndText", "Yuca\t3\nMaíz amarillo\tmucho\n\tsolo\n", false, {},
                        "Se leyeron 3 líneas del portapapeles:\n"
                        "• No se tomó ninguna.\n"
                        "• 2 se omitieron porque falta el valor o no es un número.\n"
                        "• 1 se omitió porque no hay ningún insumo con ese nombre.\n"
                        "Corrija las líneas omitidas y vuelva a pegarlas."},
        // Numbers beyond an amount's range are said to be so, with the range.
        TValuePasteCase{"NumbersTooLarge",
                        "Maíz amarillo\t1e999\nSorgo\t-1e308\nTrigo\t922337203685477.5808\nAceite de soya\tmucho\n",
                        false, {},
                        "Se leyeron 4 líneas del portapapeles:\n"
                        "• No se tomó ninguna.\n"
                        "• 1 se omitió porque falta el valor o no es un número.\n"
                        "• 3 se omitieron porque el valor es demasiado grande: escriba uno entre -922337203685477 y "
                        "922337203685477.\n"
                        "Corrija las líneas omitidas y vuelva a pegarlas."},
        TValuePasteCase{"EveryLineBreak", "Sorgo\t1\rTrigo\t2\nAceite de soya\t3\r\n", false,
                        {{Sorgo, 1}, {Trigo, 2}, {Aceite, 3}}},
        TValuePasteCase{"AnIngredientWithoutValue", "Carbonato de calcio\t0.12345\r\n", false,
                        {{Carbonato, 0.1234}}}),
    [](const ::testing::TestParamInfo<TValuePasteCase>& info) { return std::string(info.param.name); });

// Two ingredients of one name: a pasted name goes to the row the grid shows
// first, and only a name the grid does not show goes to the catalogue's.
TEST_F(NutrientsWindow, ValuesPasteGoesToTheFirstRowOfANameTheGridShows) {
  const std::int32_t grasa = ids.Nut(Grasa);
  const std::int32_t sorgo = ids.Ins(Sorgo);
  // Older files may hold two ingredients of one name; the program no longer
  // stores such a pair itself.
  const auto sameName = [&](const char* Name) {
    // The raw insert adds a second ingredient with an existing name and returns the new row's id.
    dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", std::string(Name));
    return static_cast<std::int32_t>(dm.Db().LastInsertRowId());
  };
  const std::int32_t second = sameName(Sorgo);
  const std::int32_t maizCopy = sameName(Maiz);
  // Without a stored fat value Maíz is not in the values grid, which on the first tab lists only
  // stored values.
  dm.DelValor(ids.Ins(Maiz), grasa);
  struct Case {
    const char* what;
    bool bothShown;
  };
  // First case: only the second Sorgo has a value, so the grid shows only that one; second case:
  // both have values and appear.
  for (const Case c : {Case{"only the second Sorgo is shown", false}, Case{"both are shown", true}}) {
    SCOPED_TRACE(c.what);
    dm.DelValor(sorgo, grasa);
    dm.DelValor(second, grasa);
    dm.AddValor(second, grasa, Currency::FromInt(1));
    if (c.bothShown) dm.AddValor(sorgo, grasa, Currency::FromInt(1));
    Select(Calcio);
    // Selecting another nutrient and then Grasa again reloads the values grid with the rows just
    // changed.
    Select(Grasa);
    std::int32_t first = 0;
    // The grid is scanned in display order for the first row named Sorgo, whose key is the row the
    // paste must reach.
    for (int r = 0; r < nut->que->RecordCount() && first == 0; ++r)
      if (CellToText(nut->que->FieldByName(r, "Nombre"), TColumnKind::Text) == U(Sorgo))
        first = static_cast<std::int32_t>(*nut->que->KeyAt(r));
    ASSERT_NE(first, 0);
    // The other Sorgo must keep whatever value it had.
    const std::int32_t other = first == sorgo ? second : sorgo;
    const auto otherBefore = Value(other, grasa);
    SetClipboard(U(Sorgo) + "\t9\r\n" + U(Maiz) + "\t8\r\n");
    nut->ValuesPaste();
    EXPECT_EQ(Value(first, grasa), Currency::FromInt(9));
    EXPECT_EQ(Value(other, grasa), otherBefore);
    // Maíz is not shown: the catalogue's first of that name takes it.
    EXPECT_EQ(Value(ids.Ins(Maiz), grasa), Currency::FromInt(8));
    EXPECT_EQ(Value(maizCopy, grasa), std::nullopt);
    // The Maíz value is removed again, so in the next case Maíz is still off the grid.
    dm.DelValor(ids.Ins(Maiz), grasa);
  }
}

TEST_F(NutrientsWindow, ListPasteSkipsHeadersExistingNamesAndBadLinesAndSaysHowMany) {
  // Thirty-six characters, one over the 35-character limit the report states.
  const QString tooLong(36, 'x');
  SetClipboard(U("Nombre\tUnidad\t\r\n"
                 "Treonina\t%\t\r\n"
                 "Calcio\t%\r\n"         // on this tab already
                 "Precio\t$\r\n"         // on the other tab
                 "Treonina\tg\r\n") +    // twice in the paste
               tooLong + "\t%\r\n"
               "Valina\tmiligramos/kg\r\n"  // unit of 13 characters
               "Arginina\r\n"               // no unit
               " \t%\r\n");
  nut->dbgNut->setFocus();
  QTest::keyClick(nut->dbgNut, Qt::Key_V, Qt::ControlModifier);
  ProcessEvents();
  // Treonina is added to the first tab once, even though two lines carry that name.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Nut WHERE Nombre = 'Treonina' AND IdT = 0"), 1);
  for (const char* name : {"Nombre", "Valina", "Arginina", "Calcio", "Precio"})
    EXPECT_LE(Count(std::string("SELECT COUNT(*) FROM Nut WHERE Nombre = '") + name + "'"), 1) << name;
  // The header, the too-long unit and the line without a unit add nothing.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Nut WHERE Nombre IN ('Nombre', 'Valina', 'Arginina')"), 0);
  EXPECT_TRUE(Names(*nut->tab).contains("Treonina"));
  // Eight lines are counted because the header line is not: one added, Calcio and Precio already
  // stored on either tab, the repeated Treonina, the blank name, the long name, the missing unit
  // and the long unit.
  EXPECT_EQ(ui.Messages("warning"), QStringList{U("Se leyeron 8 líneas del portapapeles:\n"
                                                  "• 1 se agregó.\n"
                                                  "• 2 ya existían y quedaron como estaban.\n"
                                                  "• 1 repetía el nombre de una línea anterior.\n"
                                                  "• 1 se omitió porque el nombre está vacío.\n"
                                                  "• 1 se omitió porque el nombre tiene más de 35 caracteres.\n"
                                                  "• 1 se omitió porque falta la unidad (la segunda columna).\n"
                                                  "• 1 se omitió porque la unidad tiene más de 12 caracteres.\n"
                                                  "Corrija las líneas omitidas y vuelva a pegarlas.")});
}

TEST_F(NutrientsWindow, CalculationComputesEveryIngredientFromItsOtherNutrients) {
  Select(Grasa);
  // E looks up the named nutrient's value in each ingredient; with no protein stored it gives 0,
  // so the oil gets 1.
  picks.Expressions = {U("E('Proteína Cruda') / 2 + 1")};
  nut->acFx->trigger();
  // The expression editor is asked once, for Grasa and its unit.
  EXPECT_EQ(picks.Log, QStringList{"expression Grasa [%] 1, 9 names"});
  const std::int32_t grasa = ids.Nut(Grasa);
  EXPECT_EQ(Value(ids.Ins(Maiz), grasa), Currency::FromRaw(52500));    // 8.5 / 2 + 1
  EXPECT_EQ(Value(ids.Ins(Soya44), grasa), Currency::FromRaw(230000));  // 44 / 2 + 1
  EXPECT_EQ(Value(ids.Ins(Aceite), grasa), Currency::FromRaw(10000));   // no protein
  // Every ingredient ends up with a stored value, including those with no protein.
  EXPECT_EQ(static_cast<std::size_t>(ValuesOfNutrient(grasa).size()), ids.Insumos.size());
  EXPECT_EQ(nut->que->RecordCount(), static_cast<int>(ids.Insumos.size()));
}

// The look-ups of a calculation (one or more per ingredient) read the file
// in one transaction, not one each; the writes follow in their own.
TEST_F(NutrientsWindow, CalculationReadsTheValuesInOneTransaction) {
  // The database handle goes with the log so the callback can ask whether a transaction is open.
  struct Trace {
    sqlite3* db;
    QStringList log;
  } trace{dm.Db().Handle(), {}};
  // Statement trace callback: value look-ups are logged as inside or outside a transaction,
  // transaction statements by their first word, anything else is ignored, and repeats in a row are
  // merged into one entry.
  auto record = [](unsigned, void* context, void* statement, void*) -> int {
    auto* t = static_cast<Trace*>(context);
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    QString what = sql.section(' ', 0, 0).toUpper();
    if (sql.startsWith("SELECT Valor FROM Vals WHERE IdI"))
      what = sqlite3_get_autocommit(t->db) ? "look-up alone" : "look-up";
    else if (!QStringList{"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE"}.contains(what))
      return 0;
    if (t->log.isEmpty() || t->log.back() != what) t->log << what;
    return 0;
  };
  Select(Grasa);
  picks.Expressions = {U("E('Proteína Cruda') / 2 + E('Grasa')")};
  const Currency before = Value(ids.Ins(Soya44), ids.Nut(Grasa)).value_or(Currency());
  // The trace covers only acFx and is removed right after it, so no other statement is logged.
  sqlite3_trace_v2(trace.db, SQLITE_TRACE_STMT, record, &trace);
  nut->acFx->trigger();
  sqlite3_trace_v2(trace.db, 0, nullptr, nullptr);
  // One transaction holds every look-up and a second holds the writes; a look-up in autocommit
  // would show up as "look-up alone".
  EXPECT_EQ(trace.log, (QStringList{"BEGIN", "look-up", "COMMIT", "BEGIN", "COMMIT"}));
  // E('Grasa') reads the fat stored before the calculation, so Soya gets 22 (raw 220000) plus its
  // old value.
  EXPECT_EQ(Value(ids.Ins(Soya44), ids.Nut(Grasa)), Currency::FromRaw(220000 + before.Raw()));  // 44 / 2 + its fat
}

// A name with an apostrophe, inserted by the expression editor and looked
// up by the calculation.
TEST_F(NutrientsWindow, CalculationLooksUpANameWithAnApostropheInsertedByTheEditor) {
  const std::string renamed = "Vit. D'3";
  // In SQL the apostrophe inside the literal is doubled.
  dm.Db().Execute("UPDATE Nut SET Nombre = 'Vit. D''3' WHERE Id = " + std::to_string(ids.Nut(Proteina)));
  Select(Grasa);
  // The real dialogs are used here instead of a canned expression, so the editor itself writes the
  // text.
  TQtPickServices dialogs(main.get());
  bool shown = false;
  // A zero-delay timer fires once the modal editor's event loop is running, which lets the
  // callback drive the open dialog.
  QTimer::singleShot(0, [&] {
    TfEdtFor* d = TfEdtFor::Shown();
    if (!d) return;
    shown = true;
    for (int r = 0; r < d->dbg->rowCount(); ++r)
      if (d->dbg->item(r, 0)->text() == U(renamed)) d->dbg->setCurrentCell(r, 0);
    // Finds a keypad button by its caption, and falls back to btSalir when none matches.
    auto key = [d](const char* Caption) {
      for (QPushButton* b : d->Keypad)
        if (b->text() == Caption) return b;
      return d->btSalir;
    };
    for (QPushButton* b : {d->btAdd, key(" / "), key("2"), key(" + "), key("1")})
      QTest::mouseClick(b, Qt::LeftButton);
    // The editor doubles the apostrophe in the quoted name and leaves a trailing space.
    EXPECT_EQ(d->Expression(), "E('Vit. D''3') / 2 + 1 ");
    QTest::mouseClick(d->btSave, Qt::LeftButton);
  });
  nut->acFx->trigger();
  ProcessEvents();
  // shown proves the timer found the dialog, so the checks inside it actually ran.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  const std::int32_t grasa = ids.Nut(Grasa);
  EXPECT_EQ(Value(ids.Ins(Maiz), grasa), Currency::FromRaw(52500));    // 8.5 / 2 + 1
  EXPECT_EQ(Value(ids.Ins(Soya44), grasa), Currency::FromRaw(230000));  // 44 / 2 + 1
  EXPECT_EQ(Value(ids.Ins(Aceite), grasa), Currency::FromRaw(10000));   // none
}

TEST_F(NutrientsWindow, CalculationWithUnknownNamesAsksAndFailuresWriteNothing) {
  Select(Grasa);
  const std::int32_t grasa = ids.Nut(Grasa);
  const auto before = ValuesOfNutrient(grasa);
  const struct {
    const char* expression;
    // Only the start of the message is compared, since longer texts go on past it.
    const char* logged;  // the start of what the user is told
  } cases[] = {
      {"proteina * 2", "warning: La expresión usa nombres que no se encuentran:\n  proteina (no es una función"},
      {"E('Proteina Cruda') + 1", "warning: La expresión usa nombres que no se encuentran:\n  E('Proteina Cruda')"},
      {"E('Vit. D''3') + 1", "warning: La expresión usa nombres que no se encuentran:\n  E('Vit. D''3') (no existe)"},
      {"ln(E('Grasa'))", "error: "},  // ln(0) at the first ingredient without fat
      {"2 + * 3", "error: "},
      // Only the oil's 99 % of fat gives a result too large: the value is named.
      {"E('Grasa') * 1e13", "error: El resultado de la expresión para «Grasa» en «Aceite de soya» es 990000000000000: "
                            "no cabe en un valor de contenido"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    picks.Expressions = {U(c.expression)};
    ui.Clear();
    // No declines the result, so each case must leave the stored values as they were.
    ui.Answers = {TModalResult::No};
    nut->acFx->trigger();
    EXPECT_EQ(ValuesOfNutrient(grasa), before);
    // An empty expected text means nothing is said: an expression of blanks is ignored.
    if (*c.logged) {
      ASSERT_EQ(ui.Log.size(), 1);
      EXPECT_TRUE(ui.Log[0].startsWith(U(c.logged))) << ui.Log[0].toStdString();
    } else {
      EXPECT_TRUE(ui.Log.isEmpty());
    }
  }
  // Yes keeps what the calculation gives: an unknown name leaves 0 everywhere.
  picks.Expressions = {QString("proteina * 2")};
  ui.Answers.clear();
  nut->acFx->trigger();
  const auto after = ValuesOfNutrient(grasa);
  EXPECT_EQ(after.size(), ids.Insumos.size());
  // The unknown name evaluates to 0, so every ingredient gets a stored 0.
  for (const auto& [ingredient, value] : after) EXPECT_EQ(value, 0) << ingredient;
}

TEST_F(NutrientsWindow, TitleClicksSortThroughTheWindowsMessage) {
  Select(Grasa);
  const QStringList byName = Names(*nut->que);
  // A click on the value title sets the order to 2, values ascending, so the lowest fat comes
  // first; a second click gives 3, descending.
  ClickTitle(nut->dbgDet, 1);
  EXPECT_EQ(nut->ValuesOrder(), 2);
  EXPECT_EQ(nut->que->SortColumn(), 1);
  EXPECT_EQ(Names(*nut->que).first(), Soya44);  // 0.8 % fat
  ClickTitle(nut->dbgDet, 1);
  EXPECT_EQ(nut->ValuesOrder(), 3);
  EXPECT_EQ(Names(*nut->que).first(), Aceite);  // 99 % fat
  // A click on the name title goes back to order 0 and the name order seen at the start.
  ClickTitle(nut->dbgDet, 0);
  EXPECT_EQ(nut->ValuesOrder(), 0);
  EXPECT_EQ(Names(*nut->que), byName);

  // The list: the first click on the ascending name title sorts descending.
  const QStringList list = Names(*nut->tab);
  // The list starts ascending by name, so its first click sorts descending, order 1.
  ClickTitle(nut->dbgNut, 0);
  EXPECT_EQ(nut->ListOrder(), 1);
  EXPECT_EQ(nut->tab->SortColumn(), 0);
  QStringList reversed(list.rbegin(), list.rend());
  EXPECT_EQ(Names(*nut->tab), reversed);
  EXPECT_EQ(nut->ItemName(), Grasa);  // the same row stays current
  // The window's own message sets the list order directly, with the request and the argument
  // shown.
  PostMsg(nut, WM_NUT_CMD, 4, 1);
  ProcessEvents();
  EXPECT_EQ(nut->ListOrder(), 2);
  PostMsg(nut, WM_NUT_CMD, 9, 0);  // any other request does nothing
  ProcessEvents();
  EXPECT_EQ(nut->ListOrder(), 2);

  // Hidden zeros stay hidden whatever the order.
  dm.AddValor(ids.Ins(Premezcla), ids.Nut(Grasa), Currency());
  // After acCero the zero row stays hidden when the values are sorted again.
  nut->acCero->trigger();
  ClickTitle(nut->dbgDet, 1);
  EXPECT_FALSE(Names(*nut->que).contains(Premezcla));
}

TEST_F(NutrientsWindow, FindAndTheClipboardKeysActOnTheGridWithTheFocus) {
  nut->acNutFind->trigger();
  TFindDialog& fd = TFindDialog::Shared();
  EXPECT_TRUE(fd.isVisible());
  // "gr" finds Grasa, the find dialog hides after the hit, and the main window is activated again
  // so the keys reach the grids.
  fd.SetFindText("gr");
  EXPECT_TRUE(fd.fdFind());
  EXPECT_EQ(nut->ItemName(), Grasa);
  EXPECT_FALSE(fd.isVisible());
  ProcessEvents();
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  ProcessEvents();

  nut->dbgNut->setFocus();
  ProcessEvents();
  // Ctrl+A then Ctrl+C on the list copies all its rows: the header plus the ten rows of the first
  // tab, eleven CR LF in all.
  QTest::keyClick(nut->dbgNut, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(nut->dbgNut, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Clipboard().startsWith("Nombre\tUnidad\t\r\nCalcio\t%\t\r\n")) << Clipboard().toStdString();
  EXPECT_EQ(Clipboard().count("\r\n"), 11);
  nut->dbgDet->setFocus();
  // Only the values grid's first row is selected, so the copy holds the header and that one row.
  nut->dbgDet->selectionModel()->select(nut->dbgDet->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QTest::keyClick(nut->dbgDet, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard(), U("Insumos\tValor\t\r\nAceite de soya\t99.0000\t\r\n"));
  // With the focus in no grid the keys act on the values.
  nut->tc->setFocus();
  // The clipboard is emptied first, so the check shows that this copy wrote it.
  SetClipboard("");
  QTest::keyClick(nut->tc, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Clipboard().startsWith("Insumos\tValor\t\r\n"));
}

}  // namespace
}  // namespace vorl::testing
