// The mix window on the sample database's hand-made mix (maize 600, soybean
// meal 345, oil 20, limestone 12, phosphate 18, salt 3, premix 2; total 1000,
// cost 384.98): opening, the recompute after every change against values
// worked out by hand, the enabling rules, paste, copy, one window per mix,
// saving as an ingredient, closing, the groups window's commands and
// deletions, and the two reports read back by xlrd.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "widgets/amount_text.h"
#include "widgets/cell_grid.h"
#include "widgets/list_grid.h"
#include "widgets/name_limit.h"
#include "widgets/sql_table_model.h"
#include "windows/mix_window.h"
#include "decimal_separator.h"
#include "report_folder.h"
#include "screenshots.h"
#include "mix_fixture.h"
#include "xlrd_expect.h"

namespace vorl::testing {
namespace {

namespace names = fixtures::names;

// Opens mixes the way the main window does and reads their results back from the file. Helpers
// move the item grid's current row, click its cells, read temp.DET contents and close a window's
// sub-window. Each test below goes through these helpers rather than the window's internals
// wherever it can.
class MixWindow : public TMixFixture {
protected:
  // Opens mix M through the main window's request with price nutrient Px.
  TfMMAF* ShowMix(std::int32_t M, std::int32_t Px) {
    // The posted command carries only the mix id. The group, the price nutrient and the group name
    // for the new window therefore go through MezclaData, which is filled before the post.
    // ShowMix(copy, 0) uses this to open a window whose price nutrient is 0.
    MezclaData.IdG = ids.Grupo;
    MezclaData.Precio = Px;
    MezclaData.StrGrupo = names::Grupo;
    MezclaData.IdM = M;
    PostMsg(main.get(), WM_MAIN_CMD, kMainCmdMixWindow, M);
    // The command is posted, not sent, so the window exists only once the event queue has run.
    // OpenMixWindow then finds it by mix id, or gives null when none opened, as on a read-only
    // file.
    ProcessEvents();
    return OpenMixWindow(M);
  }
  // False when the mix holds no item for the ingredient; otherwise that item's row becomes
  // current.
  bool Locate(TfMMAF* w, const char* ingredient) { return w->qMMI->LocateKey(ids.Ins(ingredient)); }
  void ClickItem(TfMMAF* w, const char* ingredient, int column) {
    ASSERT_TRUE(Locate(w, ingredient));
    // Locating first makes the ingredient's row current. The rectangle is in viewport coordinates,
    // which is where the click must land. As the tests use them, column 0 is the tick, 1 the name,
    // 2 the quantity, 3 the share, 4 the price and 5 the cost.
    const QRect r = w->dbg->visualRect(w->qMMI->index(w->qMMI->Current(), column));
    QTest::mouseClick(w->dbg->viewport(), Qt::LeftButton, {}, r.center());
    // Lets the click's prompt, write and recompute finish before the caller reads any result.
    ProcessEvents();
  }
  // The content of one nutrient in mix M as temp.DET holds it; nullopt when M has no row for that
  // nutrient.
  std::optional<std::int64_t> Content(std::int32_t M, const char* nutrient) {
    db::Statement q = dm.NewQuery("SELECT Valor FROM temp.DET WHERE IdM = ? AND IdN = ?");
    q.BindAll(M, ids.Nut(nutrient));
    if (!q.Step()) return std::nullopt;
    return q.ColumnOptInt64(0);
  }
  // Open windows fill these rows and closing a window drops them, so a count of 0 shows the window
  // released its mix.
  std::int64_t ContentRows(std::int32_t M) {
    return Count("SELECT COUNT(*) FROM temp.DET WHERE IdM = " + std::to_string(M));
  }
  // Expected number of content rows per open mix: one for each nutrient ticked (Used = 1) in the
  // sample group.
  std::int64_t TickedNutrients() {
    return Count("SELECT COUNT(*) FROM EN WHERE Used = 1 AND IdG = " + std::to_string(ids.Grupo));
  }
  // Closes the MDI sub-window holding w, then runs events so the close handling, including writing
  // a typed name, ends before the next check.
  void Close(TfMMAF* w) {
    SubOf(w)->close();
    ProcessEvents();
  }
  static void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }
  static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
};

TEST_F(MixWindow, OpensWithCurrentCostsTotalsSharesAndContents) {
  // Stale costs are brought to today's prices on opening.
  dm.Db().Execute("UPDATE MIns SET Costo = 0 WHERE IdM = ?", Manual());
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Mezcla: Maíz-soya manual"));
  EXPECT_EQ(w->DBEdit1->text(), QString::fromUtf8(names::MezclaManual));
  EXPECT_EQ(w->R.Suma.Raw(), Raw("1000"));
  EXPECT_EQ(w->R.Costo.Raw(), Raw("384.98"));
  EXPECT_EQ(w->edSuma->text(), GroupedAmountText(Currency::FromInt(1000), 4));
  EXPECT_EQ(w->edCosto->text(), GroupedAmountText(Currency::Parse("384.98"), 2));
  EXPECT_FALSE(w->edCosto->isEnabled());
  EXPECT_EQ(Item(Manual(), names::Maiz, "Costo"), Raw("168"));
  // 345 of a total of 1000 gives soybean meal a share of 34.5 %.
  EXPECT_EQ(Item(Manual(), names::Soya44, "Perc"), Raw("34.5"));
  EXPECT_EQ(w->qMMI->RecordCount(), 7);
  // One content row per ticked nutrient of the group, each computed.
  EXPECT_EQ(ContentRows(Manual()), TickedNutrients());
  // The contents grid shows exactly the rows temp.DET holds for the mix.
  EXPECT_EQ(w->det->RecordCount(), TickedNutrients());
  EXPECT_EQ(Content(Manual(), names::Proteina), Raw("20.28"));
  // 0.96405 rounds to the even 0.9640.
  EXPECT_EQ(Content(Manual(), names::Calcio), Raw("0.9640"));
  // The items sort by name; the sort code starts at 0.
  EXPECT_EQ(w->ItemOrder(), 2);
  EXPECT_EQ(w->dbg->SortOrder(), 0);
  EXPECT_EQ(w->qMMI->CellText(0, 1), QString::fromUtf8(names::Aceite));
}

TEST_F(MixWindow, EveryChangeRecomputesTotalsSharesAndContents) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Each step's expected sum, cost, maize share and protein and calcium contents, written as
  // decimal text that Raw turns into raw amounts.
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* suma;
    const char* costo;
    const char* maizShare;
    const char* protein;
    const char* calcium;
  };
  // The steps run in order on one window, each from the state the previous one left. For example,
  // 100 of sorghum at 0.25 adds 25 to the cost (384.98 → 409.98), and maize's 600 of 1100 is a
  // share of 54.5455 %.
  const Step steps[] = {
      {"add 100 of sorghum",
       [&] {
         picks.Ticks = {QStringList{QString::fromUtf8(names::Sorgo)}};
         ui.Inputs = {QString("100")};
         Run(w->acMIAdd);
       },
       "1100", "409.98", "54.5455", "19.2364", "0.8800"},
      {"maize to 500 with F2",
       [&] {
         // Maize 600 → 500 brings the sum back to 1000 and takes 28 off the cost: 409.98 − 28 =
         // 381.98. Maize's share becomes 50.
         ASSERT_TRUE(Locate(w, names::Maiz));
         ui.Inputs = {QString("500")};
         // F2 goes to the widget with focus, so the grid takes focus before the key is sent.
         w->dbg->setFocus();
         QTest::keyClick(w->dbg, Qt::Key_F2);
         ProcessEvents();
       },
       "1000", "381.98", "50", "20.31", "0.9660"},
      {"oil unticked", [&] { ClickItem(w, names::Aceite, 0); }, "980", "353.98", "51.0204", "20.7245", "0.9858"},
      {"salt deleted",
       [&] {
         // Deleting salt takes its 3 off the sum (977) and 0.36 off the cost (353.62).
         ASSERT_TRUE(Locate(w, names::Sal));
         Run(w->acMIDel);
       },
       "977", "353.62", "51.1771", "20.7881", "0.9888"},
      // The price changes the cost only; the shares stay.
      {"premix priced 4 by a click on its price", [&] {
         // The input is queued before the click because the click itself opens the price prompt.
         // Premix 2 at 4 instead of 3.5 adds 1 to the cost: 354.62.
         ui.Inputs = {QString("4")};
         ClickItem(w, names::Premezcla, 4);
       },
       "977", "354.62", "51.1771", "20.7881", "0.9888"},
      // Scaling keeps the shares, and so the contents. A total of 0 or
      // less would empty every item: the prompt asks again.
      {"scaled to 2000",
       [&] {
         // −5 and 0 are refused with a warning each and the prompt asks again; 2000 is taken. The
         // quantities come from the stored shares: maize's 51.1771 % of 2000 is 1023.542, checked
         // below, not 500 × 2000 / 977 ≈ 1023.5414.
         ui.Inputs = {QString("-5"), QString("0"), QString("2000")};
         Run(w->acSum);
         EXPECT_EQ(ui.Messages("warning"), QStringList(2, QString::fromUtf8(kNotPositiveRefused)));
       },
       "2000", "725.9365", "51.1771", "20.7881", "0.9888"},
  };
  // Each step's failures are traced with its description, so a wrong figure names the change that
  // caused it.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(w->R.Suma.Raw(), Raw(s.suma));
    EXPECT_EQ(w->R.Costo.Raw(), Raw(s.costo));
    EXPECT_EQ(w->edSuma->text(), GroupedAmountText(Currency::Parse(s.suma), 4));
    EXPECT_EQ(Item(Manual(), names::Maiz, "Perc"), Raw(s.maizShare));
    EXPECT_EQ(Content(Manual(), names::Proteina), Raw(s.protein));
    EXPECT_EQ(Content(Manual(), names::Calcio), Raw(s.calcium));
  }
  // The prompts, with their captions and starting values.
  EXPECT_TRUE(ui.Log.contains(QString::fromUtf8("input: Cambiar el valor del insumo Sorgo / Ingrese el nuevo valor de Sorgo: [0]")));
  EXPECT_TRUE(ui.Log.contains(QString::fromUtf8("input: Cambiar el valor del insumo Maíz amarillo / Ingrese el nuevo valor de Maíz amarillo: [600]")));
  EXPECT_TRUE(ui.Log.contains(QString::fromUtf8("input: Cambiar precio del insumo Premezcla vitamínica / Ingrese el nuevo precio de Premezcla vitamínica: [3.5]")));
  // The new-total prompt offers the sum of the moment, 977 after the salt was deleted.
  EXPECT_TRUE(ui.Log.contains(QString::fromUtf8("input: Nuevo total / Ingrese nuevo total: [977]")));
  // The price is written to the ingredient's own Vals row, not to the mix's item.
  EXPECT_EQ(dm.GetValor(ids.Ins(names::Premezcla), ids.Precio).Raw(), Raw("4"));
  // Untouched: the unticked oil keeps its quantity and its last share.
  EXPECT_EQ(Item(Manual(), names::Aceite, "Valor"), Raw("20"));
  EXPECT_EQ(Item(Manual(), names::Aceite, "Perc"), Raw("2"));
  // Maize after scaling: its share 51.1771 % times 2000.
  EXPECT_EQ(Item(Manual(), names::Maiz, "Valor"), Raw("1023.542"));
}

TEST_F(MixWindow, TicksToggleOncePerClickAndANothingUsedMixKeepsItsShares) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Two clicks on the same tick must toggle twice, leaving maize used and the sum at 1000; a click
  // counted twice would leave it unticked.
  ClickItem(w, names::Maiz, 0);
  ClickItem(w, names::Maiz, 0);
  EXPECT_EQ(Item(Manual(), names::Maiz, "Usar"), 1);
  EXPECT_EQ(w->R.Suma.Raw(), Raw("1000"));
  // Every item unticked: total and cost 0, contents 0, shares as they were.
  for (const char* n : {names::Maiz, names::Soya44, names::Aceite, names::Carbonato, names::Fosfato, names::Sal,
                        names::Premezcla})
    ClickItem(w, n, 0);
  // With nothing used, the sum and cost are 0, but the shares keep their last values: maize still
  // holds the 60 it had on opening.
  EXPECT_EQ(w->R.Suma.Raw(), 0);
  EXPECT_EQ(w->R.Costo.Raw(), 0);
  EXPECT_EQ(Item(Manual(), names::Maiz, "Perc"), Raw("60"));
  // Contents become 0 rather than NULL, which the next count confirms for every content row.
  EXPECT_EQ(Content(Manual(), names::Proteina), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM temp.DET WHERE Valor <> 0 AND IdM = " + std::to_string(Manual())), 0);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // An unused item's quantity is not edited: neither F2 nor a click asks.
  ui.Clear();
  // A click on the quantity of the now unused maize opens no prompt, and the edit command is
  // disabled.
  ClickItem(w, names::Maiz, 2);
  EXPECT_FALSE(Enabled(w->acMIEdit));
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(MixWindow, KeysAndClicksOnTheItemsAskWhatTheirColumnEdits) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Activating the window lets the key events below reach its grid.
  Activate(w);
  const QString quantity = QString::fromUtf8("input: Cambiar el valor del insumo Maíz amarillo / Ingrese el nuevo valor de Maíz amarillo: [600]");
  const QString price = QString::fromUtf8("input: Cambiar precio del insumo Maíz amarillo / Ingrese el nuevo precio de Maíz amarillo: [0.28]");
  struct Case {
    const char* what;
    int column;  // the selected cell's column
    int key;     // 0: a click on the cell
    QString asked;
  };
  // Each case selects a cell of maize's row and presses a key, or clicks it when key is 0. An
  // empty asked string means nothing may be prompted: Enter on the name and clicks on the share or
  // cost ask nothing.
  for (const Case& c : {Case{"F2", 1, Qt::Key_F2, quantity}, {"Enter on the quantity", 2, Qt::Key_Return, quantity},
                        {"Enter on the price", 4, Qt::Key_Return, price}, {"Enter on the name", 1, Qt::Key_Return, ""},
                        {"a click on the share", 3, 0, ""}, {"a click on the cost", 5, 0, ""}}) {
    SCOPED_TRACE(c.what);
    ui.Clear();
    // Every prompt is cancelled, so maize's quantity must still be 600 afterwards.
    ui.Inputs = {std::nullopt};  // each prompt is cancelled
    if (c.key == 0) {
      ClickItem(w, names::Maiz, c.column);
    } else {
      ASSERT_TRUE(Locate(w, names::Maiz));
      // The selected cell's column decides what the key edits, so it is set before the key is
      // sent.
      w->dbg->setCurrentIndex(w->qMMI->index(w->qMMI->Current(), c.column));
      w->dbg->setFocus();
      QTest::keyClick(w->dbg, static_cast<Qt::Key>(c.key));
      ProcessEvents();
    }
    EXPECT_EQ(ui.Log.join('\n'), c.asked);
    EXPECT_EQ(Item(Manual(), names::Maiz, "Valor"), Raw("600"));
  }
  // A click, even with Ctrl held, leaves only its row selected.
  Run(w->acSelAllTab);
  // Selecting every row first means a Ctrl+click that added to the selection would leave more than
  // one row selected.
  const QRect r = w->dbg->visualRect(w->qMMI->index(2, 1));
  QTest::mouseClick(w->dbg->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
  ProcessEvents();
  EXPECT_EQ(w->dbg->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(w->dbg->selectionModel()->isRowSelected(2, {}));
  // Enter on the tick turns it over.
  ASSERT_TRUE(Locate(w, names::Maiz));
  // Enter on the tick column unticks maize, taking its 600 off the sum: 1000 − 600 = 400.
  w->dbg->setCurrentIndex(w->qMMI->index(w->qMMI->Current(), 0));
  QTest::keyClick(w->dbg, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(Item(Manual(), names::Maiz, "Usar"), 0);
  EXPECT_EQ(w->R.Suma.Raw(), Raw("400"));
}

TEST_F(MixWindow, DeletingAnItemAsksNothingAndLeavesTheItemNextToIt) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Sal, the last item: the item before it becomes current.
  ASSERT_TRUE(Locate(w, names::Sal));
  const int row = w->qMMI->Current();
  ASSERT_EQ(row, w->qMMI->RecordCount() - 1);
  // The key of the row before salt is read before deleting, since the rows move afterwards.
  const auto before = w->qMMI->KeyAt(row - 1);
  Run(w->acMIDel);
  // An empty log shows the deletion asked no confirmation.
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_FALSE(Item(Manual(), names::Sal, "Valor").has_value());
  EXPECT_EQ(w->qMMI->CurrentKey(), before);
  // The first item: the one that followed it.
  const auto next = w->qMMI->KeyAt(1);
  w->qMMI->SetCurrent(0);
  Run(w->acMIDel);
  EXPECT_EQ(w->qMMI->CurrentKey(), next);
}

TEST_F(MixWindow, ScalingNeverEmptiesAnItemWithoutAWord) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Locate(w, names::Maiz));
  ui.Inputs = {QString("10000000")};
  Run(w->acMIEdit);
  const QString suma = w->edSuma->text();
  // Maize at 10,000,000 plus the other items' 400 gives a sum of 10,000,400.
  EXPECT_EQ(suma, GroupedAmountText(Currency::Parse("10000400"), 4));
  // Salt (3) and premix (2) now hold shares that round to 0.0000 %: scaled to
  // 1000 they would lose their quantities.
  ui.Clear();
  ui.Inputs = {QString("1000")};
  Run(w->acSum);
  // Salt's 3 / 10,000,400 ≈ 0.00003 % rounds to 0.0000, so at a total of 1000 it would get 0. The
  // scaling is refused with one error naming each such item, and every quantity and the sum stay
  // as they were.
  ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  const QString message = ui.Messages("error").value(0);
  for (const char* part : {"Llevar a un nuevo total: con un total de 1000", "quedarían sin cantidad «",
                           "«Sal común» (cantidad 3", "«Premezcla vitamínica» (cantidad 2"})
    EXPECT_TRUE(message.contains(QString::fromUtf8(part))) << message.toStdString();
  EXPECT_EQ(Item(Manual(), names::Sal, "Valor"), Raw("3"));
  EXPECT_EQ(Item(Manual(), names::Premezcla, "Valor"), Raw("2"));
  EXPECT_EQ(Item(Manual(), names::Maiz, "Valor"), Raw("10000000"));
  EXPECT_EQ(w->edSuma->text(), suma);
}

TEST_F(MixWindow, CommandsAreEnabledByTheirRules) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // On a mix with items and a used current row, all of these commands are enabled.
  for (QAction* a : {w->acMIAdd, w->acMIDel, w->acMIEdit, w->acPx, w->acSum, w->acSavIns, w->acShowRep,
                     w->acShowAN, w->WindowClose1, w->acCopyTab, w->acCopyCN, w->acPasteTab, w->acSelAllTab,
                     w->acSelAllCN, w->acUnSel}) {
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_TRUE(Enabled(a));
  }
  // The name's post and cancel act only on a typed name.
  EXPECT_FALSE(Enabled(w->acMMPost));
  EXPECT_FALSE(Enabled(w->acMMCancel));
  // Typing into the name box enables post and cancel. Cancel then puts back the stored name.
  w->DBEdit1->setText("Otra");
  EXPECT_TRUE(Enabled(w->acMMPost));
  EXPECT_TRUE(Enabled(w->acMMCancel));
  Run(w->acMMCancel);
  EXPECT_EQ(w->DBEdit1->text(), QString::fromUtf8(names::MezclaManual));
  // Editing needs a used current item.
  ClickItem(w, names::Sal, 0);
  ASSERT_TRUE(Locate(w, names::Sal));
  EXPECT_FALSE(Enabled(w->acMIEdit));
  EXPECT_TRUE(Enabled(w->acMIDel));

  // A mix without items: nothing to delete, edit or copy.
  const std::int32_t empty = dm.NuevaMezcla("Vacía", ids.Grupo);
  TfMMAF* e = ShowMix(empty, ids.Precio);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(Enabled(e->acMIDel));
  EXPECT_FALSE(Enabled(e->acMIEdit));
  EXPECT_FALSE(Enabled(e->acCopyTab));
  EXPECT_TRUE(Enabled(e->acMIAdd));
  EXPECT_TRUE(Enabled(e->acCopyCN));
  // With no items the sum is 0.
  EXPECT_EQ(e->R.Suma.Raw(), 0);
}

TEST_F(MixWindow, WithoutAPriceNutrientPricesAreNotEdited) {
  // A group without a price nutrient gives the window price nutrient 0.
  const std::int32_t copy = dm.CopiarMezcla(Manual());
  // A price nutrient of 0, as a group without one gives; the price command must be disabled.
  TfMMAF* w = ShowMix(copy, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Enabled(w->acPx));
  const auto values = Count("SELECT COUNT(*) FROM Vals");
  ui.Inputs = {QString("9")};
  ClickItem(w, names::Maiz, 4);
  // The handler is called directly, past the disabled action. Even with an input queued and a
  // click on the price cell, it writes no Vals row, none for nutrient 0, and prompts nothing.
  w->acPxExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals"), values);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals WHERE IdN = 0"), 0);
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(MixWindow, APriceIsAddedOrChanged) {
  // A price row without a value shows no price; writing one must not meet
  // the row that is there.
  dm.Db().Execute("UPDATE Vals SET Valor = NULL WHERE IdI = ? AND IdN = ?", ids.Ins(names::Premezcla), ids.Precio);
  const std::int32_t removed = ids.Ins(names::Sal);
  // Salt's price row is removed, so salt's write must add a row where premix's must change the one
  // that is there.
  dm.DelValor(removed, ids.Precio);
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  for (const char* n : {names::Premezcla, names::Sal}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(Locate(w, n));
    ui.Inputs = {QString("2.5")};
    Run(w->acPx);
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(dm.GetValor(ids.Ins(n), ids.Precio).Raw(), Raw("2.5"));
  }
  // Both costs are recomputed at the new price: salt 3 × 2.5 = 7.5, premix 2 × 2.5 = 5.
  EXPECT_EQ(Item(Manual(), names::Sal, "Costo"), Raw("7.5"));
  EXPECT_EQ(Item(Manual(), names::Premezcla, "Costo"), Raw("5"));
}

TEST_F(MixWindow, PasteTakesNamesAndQuantities) {
  // Each paste case: the clipboard text, the quantities expected after it, whether the shares were
  // recomputed, and the warning that reports skipped lines.
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::pair<const char*, const char*>> quantities;  // ingredient, Valor ("" = not in the mix)
    bool recomputed;
    // What the user is told when a line is not taken; every line read is counted once.
    const char* report = "";
    bool spanish = false;  // es_ES with its decimal comma, else en_US
  };
  // In "a name twice", the last line for a name wins (sorghum 20, maize 2), and both \r\n and \n
  // end a line. In "lines that are skipped", the empty lines are not counted, leaving 5.
  // Carbonate's 12 becomes 7; the rest are skipped for a missing quantity, for being negative or
  // not a number, and for an unknown name. Salt keeps its 3.
  const Case cases[] = {
      {"one line without header", "Maíz amarillo\t12.5", {{names::Maiz, "12.5"}}, true},
      {"a copied mix", "Insumo\tValor\t%\tCosto\t\r\nMaíz amarillo\t500.0000\t50.0000\t140.0000\t\r\nSorgo\t100.0000\t9\t25\t\r\n",
       {{names::Maiz, "500"}, {names::Sorgo, "100"}}, true},
      {"a solved formula's ingredients", "Insumo\tR. Mínima\tResultado\tR. Máxima\t\r\nSorgo\t0.0000\t15.5000\t20.0000\t\r\n",
       {{names::Sorgo, "15.5"}}, true},
      {"an unsolved formula's ingredients", "Insumo\tR. Mínima\tR. Máxima\t\r\nSorgo\t3.0000\t20.0000\t\r\n",
       {{names::Sorgo, "3"}}, true},
      {"a name twice", "Sorgo\t10\r\nSorgo\t20\r\nMaíz amarillo\t1\nMaíz amarillo\t2", {{names::Sorgo, "20"}, {names::Maiz, "2"}},
       true},
      {"lines that are skipped", "Trigo\r\nNo existe\t5\r\n\r\n\r\nSal común\t-3\r\nSal común\tmucho\r\nCarbonato de calcio\t7\r\n",
       {{names::Trigo, ""}, {names::Sal, "3"}, {names::Carbonato, "7"}}, true,
       "Se leyeron 5 líneas del portapapeles:\n"
       "• 1 cambió la cantidad de un insumo de la mezcla.\n"
       "• 1 se omitió porque falta la cantidad.\n"
       "• 2 se omitieron porque la cantidad no es un número o es negativa.\n"
       "• 1 se omitió porque no hay ningún insumo con ese nombre.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      // A spreadsheet's grouped numbers, as the user's locale writes them.
      {"grouped under Spain", "Maíz amarillo\t1.250,5\r\nSorgo\t1.5\r\n", {{names::Maiz, "1250.5"}, {names::Sorgo, ""}},
       true,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 cambió la cantidad de un insumo de la mezcla.\n"
       "• 1 se omitió porque la cantidad no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas.",
       true},
      {"grouped under the United States", "Maíz amarillo\t1,250.5\r\n Sorgo \t1,5\r\n",
       {{names::Maiz, "1250.5"}, {names::Sorgo, ""}}, true,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 cambió la cantidad de un insumo de la mezcla.\n"
       "• 1 se omitió porque la cantidad no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"a new item and an unknown name", " Trigo \t1.000,5\r\nNo existe\t1\r\n", {{names::Trigo, "1000.5"}}, true,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó a la mezcla.\n"
       "• 1 se omitió porque no hay ningún insumo con ese nombre.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas.",
       true},
      // "0.125" is never 125 where the comma separates decimals.
      {"a leading zero under Spain", "Maíz amarillo\t0.125\r\nSorgo\t0,125\r\n",
       {{names::Maiz, "600"}, {names::Sorgo, "0.125"}}, true,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó a la mezcla.\n"
       "• 1 se omitió porque la cantidad no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas.",
       true},
      // Numbers beyond an amount's range are said to be so, with the range.
      {"numbers too large", "Maíz amarillo\t1e999\r\nSorgo\t922337203685477.5808\r\nTrigo\t1e308\r\n",
       {{names::Maiz, "600"}, {names::Sorgo, ""}, {names::Trigo, ""}}, true,
       "Se leyeron 3 líneas del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 3 se omitieron porque la cantidad es demasiado grande: escriba un valor entre 0 y 922337203685477.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"an empty clipboard", "", {{names::Maiz, "600"}}, false},
      {"only empty lines", "\r\n\r\n", {{names::Maiz, "600"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.Clear();
    // Each case works on a fresh copy of the hand-made mix, so no paste sees another's results.
    const std::int32_t copy = dm.CopiarMezcla(Manual());
    TfMMAF* w = ShowMix(copy, ids.Precio);
    ASSERT_NE(w, nullptr);
    // A share no recompute would leave.
    dm.Db().Execute("UPDATE MIns SET Perc = 1 WHERE IdM = ? AND IdI = ?", copy, ids.Ins(names::Soya44));
    ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Fosfato)));
    SetClipboard(QString::fromUtf8(c.text));
    // The default locale is saved here and restored after the paste, so later cases and tests run
    // under the original. The separator scope ends before that restore.
    const QLocale locale;
    QLocale::setDefault(c.spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                  : QLocale(QLocale::English, QLocale::UnitedStates));
    {
      const TSeparatorScope separator(c.spanish ? ',' : '.');
      Run(w->acPasteTab);
    }
    QLocale::setDefault(locale);
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    // A case with no report expects no warning at all.
    EXPECT_EQ(ui.Messages("warning"), *c.report ? QStringList{QString::fromUtf8(c.report)} : QStringList());
    for (const auto& [name, valor] : c.quantities) {
      SCOPED_TRACE(name);
      if (*valor) {
        EXPECT_EQ(Item(copy, name, "Valor"), Raw(valor));
      } else {
        EXPECT_FALSE(Item(copy, name, "Valor").has_value());
      }
    }
    // Soybean meal's share moves off the 1 set above exactly when the paste recomputed. The empty
    // clipboard and the text of only empty lines leave it at 1.
    EXPECT_EQ(Item(copy, names::Soya44, "Perc") != 1, c.recomputed);
    EXPECT_FALSE(w->qMMI->ControlsDisabled());
    // A new item is used and costed at its own price.
    // Quantities are costed at the ingredient's own price (sorghum 0.25,
    // maize 0.28); a new item is used.
    if (const auto sorgo = Item(copy, names::Sorgo, "Valor")) {
      EXPECT_EQ(Item(copy, names::Sorgo, "Usar"), 1);
      // Sorghum's price is 0.25, so its cost is its quantity / 4 in raw units: 100 gives 25.
      EXPECT_EQ(Item(copy, names::Sorgo, "Costo"), *sorgo / 4);
    }
    // Maize's cost is its quantity times 0.28: 1250.5 gives 350.14, and the untouched 600 gives
    // 168.
    EXPECT_EQ(Item(copy, names::Maiz, "Costo"), (Currency::FromRaw(*Item(copy, names::Maiz, "Valor")) *
                                                 Currency::Parse("0.28")).Raw());
    Close(w);
  }
}

TEST_F(MixWindow, APasteThatFailsWritesNothingAndGivesTheListBack) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // The trigger aborts the insert of sorghum, the second line. The first line's change to maize
  // must then be undone with it.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.MIns WHEN NEW.IdI = " +
               std::to_string(ids.Ins(names::Sorgo)) + " BEGIN SELECT RAISE(ABORT, 'no'); END");
  dm.Db().Execute("UPDATE MIns SET Perc = 1 WHERE IdM = ? AND IdI = ?", Manual(), ids.Ins(names::Soya44));
  SetClipboard(QString::fromUtf8("Maíz amarillo\t1\r\nSorgo\t2\r\n"));
  Run(w->acPasteTab);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(Item(Manual(), names::Maiz, "Valor"), Raw("600"));
  EXPECT_FALSE(Item(Manual(), names::Sorgo, "Valor").has_value());
  EXPECT_FALSE(w->qMMI->ControlsDisabled());
  // The share of 1 set above is back at 34.5, so the shares were recomputed from the restored
  // quantities even though the paste failed.
  EXPECT_EQ(Item(Manual(), names::Soya44, "Perc"), Raw("34.5"));
  EXPECT_EQ(w->qMMI->RecordCount(), 7);
}

TEST_F(MixWindow, CopiesGoToTheClipboardAndPasteBack) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Ctrl+A and Ctrl+C act on the grid that has the focus.
  Activate(w);
  // Ctrl+A and Ctrl+C go to the contents grid because it has the focus.
  w->dbgdet->setFocus();
  QTest::keyClick(w->dbgdet, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w->dbgdet, Qt::Key_C, Qt::ControlModifier);
  QStringList lines = Clipboard().split("\r\n", Qt::SkipEmptyParts);
  // One header line plus one line per ticked nutrient.
  ASSERT_EQ(lines.size(), TickedNutrients() + 1);
  EXPECT_EQ(lines[0], "Nombre\tUnidad\tValor\t");
  w->dbg->setFocus();
  QTest::keyClick(w->dbg, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w->dbg, Qt::Key_C, Qt::ControlModifier);
  const QString items = Clipboard();
  lines = items.split("\r\n", Qt::SkipEmptyParts);
  // A header and the 7 items. The copied text holds no tick or price columns.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QString::fromUtf8("Insumo\tValor\t%\tCosto\t"));
  EXPECT_TRUE(lines.contains(QString::fromUtf8("Maíz amarillo\t600.0000\t60.0000\t168.0000\t")));
  // The tick and the price come back after the copy; Esc clears the
  // selection but for the current row.
  EXPECT_FALSE(w->dbg->isColumnHidden(0));
  EXPECT_FALSE(w->dbg->isColumnHidden(4));
  // Esc drops the selection except for the current row.
  QTest::keyClick(w->dbg, Qt::Key_Escape);
  const QModelIndexList left = w->dbg->selectionModel()->selectedRows();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].row(), w->qMMI->Current());

  // Into an empty mix with Ctrl+V: the same quantities.
  const std::int32_t empty = dm.NuevaMezcla("Pegada", ids.Grupo);
  TfMMAF* e = ShowMix(empty, ids.Precio);
  ASSERT_NE(e, nullptr);
  // The item grid's copy, header included, pasted into an empty mix must rebuild the same 7 items,
  // sum and cost.
  SetClipboard(items);
  e->dbg->setFocus();
  QTest::keyClick(e->dbg, Qt::Key_V, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(e->R.Suma.Raw(), Raw("1000"));
  EXPECT_EQ(e->R.Costo.Raw(), Raw("384.98"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + std::to_string(empty)), 7);
}

TEST_F(MixWindow, AMixIsShownByOneWindow) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Child windows are counted before opening the mix a second time, which must add none.
  const int windows = ChildCount();
  Activate(Groups());
  // Opening an open mix again, even from another active window, returns the same window and
  // activates it.
  EXPECT_EQ(OpenMix(Manual()), w);
  EXPECT_EQ(ChildCount(), windows);
  EXPECT_EQ(main->ActiveChild(), w);
  // Its content rows are there once, and a second mix has its own.
  EXPECT_EQ(ContentRows(Manual()), TickedNutrients());
  TfMMAF* other = OpenMix(ids.Mezclas.front());
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, w);
  EXPECT_EQ(ContentRows(ids.Mezclas.front()), TickedNutrients());
  // Closing the other mix drops only its own content rows; the hand-made mix's rows and grid stay
  // whole.
  Close(other);
  EXPECT_EQ(ContentRows(Manual()), TickedNutrients());
  EXPECT_EQ(w->det->RecordCount(), TickedNutrients());
}

TEST_F(MixWindow, SavesItselfAsAnIngredient) {
  struct Case {
    const char* what;
    bool priceNutrientTicked;  // DET then holds the price nutrient's content
    const char* price;
  };
  // 384.98 / 1000 = 0.38498; the price content is the shares' mean price.
  const Case cases[] = {{"price from cost and total", false, "0.385"}, {"price from the contents", true, "0.385"}};
  // Counts saves, so each case's ingredient name differs and the offered copy name can be
  // predicted: "copia" for the first, "copia 2" for the second.
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.Clear();
    // Ticking the price nutrient in the group adds its row to temp.DET, so the price can come from
    // that content instead of cost / total.
    dm.Db().Execute("UPDATE EN SET Used = ? WHERE IdG = ? AND IdN = ?", c.priceNutrientTicked ? 1 : 0, ids.Grupo,
                    ids.Precio);
    const std::int32_t copy = dm.CopiarMezcla(Manual());
    TfMMAF* w = ShowMix(copy, ids.Precio);
    ASSERT_NE(w, nullptr);
    const QString name = QString("Insumo %1").arg(++made);
    ui.Inputs = {name};
    Run(w->acSavIns);
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    // The prompt offers the mix's name: each copy's own.
    EXPECT_EQ(ui.Log.value(0), QString::fromUtf8("input: Guardar como insumo / Ingrese el nombre del nuevo insumo: "
                                                 "[Maíz-soya manual copia") +
                                   (made == 1 ? QString() : QString(" %1").arg(made)) + "]");
    const std::int32_t id = dm.GetIdInsumo(name.toStdString());
    ASSERT_NE(id, 0);
    // Its values are the mix's contents.
    db::Statement q = dm.NewQuery("SELECT IdN, Valor FROM temp.DET WHERE IdM = ? AND IdN <> ?");
    q.BindAll(copy, ids.Precio);
    int values = 0;
    while (q.Step()) {
      ++values;
      EXPECT_EQ(dm.GetValor(id, q.ColumnInt(0)).Raw(), q.ColumnInt64(1));
    }
    EXPECT_GT(values, 8);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals WHERE IdN <> " + std::to_string(ids.Precio) +
                    " AND IdI = " + std::to_string(id)),
              values);
    const auto price = Count("SELECT COUNT(*) FROM Vals WHERE IdN = " + std::to_string(ids.Precio) + " AND IdI = " +
                             std::to_string(id));
    // Whichever way the price is found, the new ingredient holds exactly one price row.
    EXPECT_EQ(price, 1);
    EXPECT_EQ(dm.GetValor(id, ids.Precio).Raw(), Raw(c.price));
    Close(w);
  }
}

TEST_F(MixWindow, SavingAsAnIngredientIsWhollyDoneOrNotAtAll) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  const auto ingredients = Count("SELECT COUNT(*) FROM Ins");
  // The trigger fails the insert of the calcium value partway through the save.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Vals WHEN NEW.IdN = " +
               std::to_string(ids.Nut(names::Calcio)) + " BEGIN SELECT RAISE(ABORT, 'no'); END");
  ui.Inputs = {QString("Mezcla como insumo")};
  Run(w->acSavIns);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), ingredients);
  // Neither the new ingredient nor any EI row pointing at it stays.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE IdI NOT IN (SELECT Id FROM Ins)"), 0);
  dm.Db().Exec("DROP TRIGGER temp.refuse");
  // A name longer than an ingredient's, or one an ingredient holds or reads
  // like, is refused by the prompt, which asks again.
  ui.Clear();
  // The four names, in order: 36 characters, more than an ingredient name holds; an existing name;
  // the same name with "i" followed by a combining acute accent, which reads alike; and "Corto",
  // which is taken. Only the first three bring a warning.
  ui.Inputs = {QString(36, 'x'), QString::fromUtf8(names::Maiz), QString::fromUtf8("Mai\u0301z amarillo"),
               QString("Corto")};
  Run(w->acSavIns);
  const QStringList warnings = ui.Messages("warning");
  ASSERT_EQ(warnings.size(), 3) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(warnings[0], NameTooLongText(kfx::kIngredientName));
  EXPECT_EQ(warnings[1], QString::fromUtf8("Ya existe un insumo llamado «Maíz amarillo». Escriba otro nombre."));
  EXPECT_TRUE(warnings[2].startsWith(QString::fromUtf8("Ya existe un insumo llamado «Maíz amarillo», que se lee igual")))
      << warnings[2].toStdString();
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_NE(dm.GetIdInsumo("Corto"), 0);
}

TEST_F(MixWindow, ClosingDropsItsContentsAndListsANewMix) {
  TfGrupo* g = Groups();
  const int mixes = g->queM->RecordCount();
  // Creates a new mix; the group list shows it only once its window closes.
  g->acMInsExecute();
  ProcessEvents();
  auto* w = qobject_cast<TfMMAF*>(OpenForms[kFormMix].data());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Mezcla: Nueva mezcla");
  const std::int32_t m = w->R.IdM;
  EXPECT_EQ(g->queM->RecordCount(), mixes);
  // A name typed and not accepted is kept.
  w->DBEdit1->setText("Mezcla de prueba");
  // A typed name that was not accepted is written on closing, and the mix is then listed under
  // that name.
  Close(w);
  EXPECT_EQ(OpenForms[kFormMix], nullptr);
  EXPECT_EQ(OpenMixWindow(m), nullptr);
  EXPECT_EQ(ContentRows(m), 0);
  EXPECT_EQ(g->queM->RecordCount(), mixes + 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Nombre = 'Mezcla de prueba'"), 1);
}

TEST_F(MixWindow, ANameThatCannotBeWrittenIsRetriedOrAbandonedOnClosing) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // The trigger makes every rename of a mix fail, so the name typed next cannot be written on
  // closing.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF Nombre ON main.Mezclas "
               "BEGIN SELECT RAISE(ABORT, 'nombre rechazado'); END");
  w->DBEdit1->setText("Renombrada");
  // Closing the error box keeps the window; Retry tries again; Abort closes without the name.
  ui.Answers = {TModalResult::Cancel};
  Close(w);
  ASSERT_EQ(OpenMixWindow(Manual()), w);
  ui.Answers = {TModalResult::Retry, TModalResult::Abort};
  Close(w);
  EXPECT_EQ(OpenMixWindow(Manual()), nullptr);
  EXPECT_EQ(ui.Messages("error").size(), 4) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Nombre = 'Renombrada'"), 0);
  // A close that gives up the name still drops the mix's content rows.
  EXPECT_EQ(ContentRows(Manual()), 0);

  // A blank name is not written; the window closes.
  dm.Db().Exec("DROP TRIGGER temp.refuse");
  w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // A name of only spaces is not written and does not stop the close; the stored name stays.
  w->DBEdit1->setText("  ");
  Close(w);
  EXPECT_EQ(OpenMixWindow(Manual()), nullptr);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Nombre = '" + std::string(names::MezclaManual) + "'"), 1);
}

TEST_F(MixWindow, TheGroupsWindowOpensNewCopiedAndListedMixes) {
  TfGrupo* g = Groups();
  g->pc->setCurrentIndex(1);
  ProcessEvents();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::int64_t items;
  };
  // The item count each command must show. For "open" it is counted when the array is built,
  // before any command runs.
  const Case cases[] = {
      {"new", [&] { g->acMInsExecute(); }, 0},
      {"copy",
       [&] {
         ASSERT_TRUE(g->queM->LocateKey(Manual()));
         g->acMCopyExecute();
       },
       7},
      {"open",
       [&] {
         ASSERT_TRUE(g->queM->LocateKey(ids.Mezclas.front()));
         g->acMEditExecute();
       },
       Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + std::to_string(ids.Mezclas.front()))},
      {"double click", [&] {
         ASSERT_TRUE(g->queM->LocateKey(Manual()));
         const QRect r = g->dbgM->visualRect(g->queM->index(g->queM->Current(), 0));
         // The second press of a double click arrives as the double click itself.
         QTest::mouseClick(g->dbgM->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(g->dbgM->viewport(), Qt::LeftButton, {}, r.center());
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Activate(g);
    // The window open before the command, held by QPointer so a closed window reads as null. Each
    // command must show a different window.
    const QPointer<QWidget> before = OpenForms[kFormMix];
    c.act();
    ProcessEvents();
    auto* w = qobject_cast<TfMMAF*>(OpenForms[kFormMix].data());
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w, before.data());
    EXPECT_EQ(main->ActiveChild(), w);
    EXPECT_EQ(w->qMMI->RecordCount(), c.items);
    EXPECT_EQ(w->R.IdG, ids.Grupo);
    EXPECT_EQ(w->R.Precio, ids.Precio);
    EXPECT_EQ(w->R.StrGrupo, names::Grupo);
    // Mix windows from the groups window open maximized.
    EXPECT_TRUE(SubOf(w)->isMaximized());
  }
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(MixWindow, AFormulasResultOpensAsAMix) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // The formula is solved first, so its results can become the mix's quantities.
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  const int mixes = Groups()->queM->RecordCount();
  Run(f->acSavMM);
  auto* w = qobject_cast<TfMMAF*>(OpenForms[kFormMix].data());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Mezcla: Iniciador pollos 0-21 días"));
  const std::string m = std::to_string(w->R.IdM);
  // The results as quantities, costed at today's prices on opening.
  EXPECT_EQ(w->qMMI->RecordCount(), Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + m));
  // The sum and the cost equal the stored item totals, recomputed at opening prices.
  EXPECT_EQ(w->R.Suma.Raw(), Count("SELECT SUM(Valor) FROM MIns WHERE IdM = " + m));
  EXPECT_GT(w->R.Costo.Raw(), 0);
  EXPECT_EQ(w->R.Costo.Raw(), Count("SELECT SUM(Costo) FROM MIns WHERE IdM = " + m));
  EXPECT_EQ(ContentRows(w->R.IdM), TickedNutrients());
  Close(w);
  // The new mix is listed once its window closes.
  EXPECT_EQ(Groups()->queM->RecordCount(), mixes + 1);
}

TEST_F(MixWindow, AnOpenMixAndItsGroupAreNotDeleted) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  TfGrupo* g = Groups();
  const auto mixes = Count("SELECT COUNT(*) FROM Mezclas");
  ASSERT_TRUE(g->queM->LocateKey(Manual()));
  // Both deletions are refused with a warning while the mix is open, before any confirmation is
  // asked.
  g->acMDelExecute();
  g->acGrDelExecute();
  EXPECT_EQ(ui.Messages("warning"),
            (QStringList{QString::fromUtf8("La mezcla Maíz-soya manual está abierta. Cierre su ventana antes de eliminarla."),
                         QString::fromUtf8("El grupo Pollos de engorde tiene abierta la mezcla Maíz-soya manual. Cierre "
                                           "su ventana antes de eliminar el grupo.")}));
  EXPECT_TRUE(ui.Messages("confirmation").isEmpty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), mixes);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos"), 1);
  // Once closed, the mix goes.
  Close(w);
  ui.Clear();
  ASSERT_TRUE(g->queM->LocateKey(Manual()));
  // Once the window is closed, the same command deletes the mix.
  g->acMDelExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), mixes - 1);
}

TEST_F(MixWindow, OnAReadOnlyFileNoMixWindowOpens) {
  const std::int32_t m = Manual();
  // The file is closed and opened again read-only, so the mix window must refuse to open with one
  // error.
  dm.SetForceReadOnly(true);
  ProcessEvents();
  dm.CerrarKFX();
  ProcessEvents();
  ASSERT_TRUE(dm.AbrirKFX(path));
  ProcessEvents();
  ui.Clear();
  EXPECT_EQ(ShowMix(m, ids.Precio), nullptr);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(OpenForms[kFormMix], nullptr);
}

class MixReports : public MixWindow {
protected:
  // The first file the last command opened, as the log records it.
  QString Opened() const { return OpenedFiles(ui.Log).value(0); }

  // A folder under the test's temp path for the workbooks; the tests count what is in it.
  TReportFolder folder{TempPath("reportes")};
};

TEST_F(MixReports, TheMixReportStampsTheMixAndListsLargestFirst) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Sorted by name first: that title is bold until the report sorts.
  w->dbg->horizontalHeader()->sectionClicked(1);
  ASSERT_EQ(w->qMMI->SortColumn(), 1);
  ui.Clear();
  Run(w->acShowRep);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // The report sorts by quantity, largest first, which puts maize at the top and makes column 2
  // the only bold header.
  EXPECT_EQ(w->ItemOrder(), 5);
  EXPECT_EQ(w->qMMI->CellText(0, 1), QString::fromUtf8(names::Maiz));
  for (int c = 0; c < w->qMMI->columnCount(); ++c) {
    SCOPED_TRACE(c);
    const QVariant font = w->qMMI->headerData(c, Qt::Horizontal, Qt::FontRole);
    EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), c == 2);
  }
  // Stamped with its cost and the moment; the header shows them.
  EXPECT_EQ(Count("SELECT Valor FROM Mezclas WHERE Id = " + std::to_string(Manual())), Raw("384.98"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Fecha IS NOT NULL AND Id = " + std::to_string(Manual())), 1);
  EXPECT_FALSE(w->DBText1->text().isEmpty());
  EXPECT_EQ(w->DBText2->text(), GroupedAmountText(Currency::Parse("384.98"), 4));

  const QString saved = Opened();
  ASSERT_FALSE(saved.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("Mezcla-"));
  if (!HaveXlrd()) GTEST_SKIP() << "xlrd is not installed";
  reports::testing::XlrdExpectations x("Lote");
  x.Text("B5", "Mezcla: ").Text("C5", names::MezclaManual).Text("C8", names::Grupo);
  const std::pair<const char*, double> rows[] = {{names::Maiz, 600},   {names::Soya44, 345}, {names::Aceite, 20},
                                                 {names::Fosfato, 18}, {names::Carbonato, 12}, {names::Sal, 3},
                                                 {names::Premezcla, 2}};
  using reports::testing::A1;
  // The items start at row 12 in quantity order, so phosphate's 18 comes before carbonate's 12.
  int row = 12;
  for (const auto& [name, quantity] : rows) {
    x.Text(A1(row, 2), name).Number(A1(row, 3), quantity);
    ++row;
  }
  // The total row: 1000, 100 %, a price of 384.98 / 1000 = 0.38498, and the cost of 384.98.
  x.Text(A1(row, 2), "TOTAL").Number(A1(row, 3), 1000).Number(A1(row, 4), 100);
  x.Number(A1(row, 5), 0.38498, 1e-9).Number(A1(row, 6), 384.98, 1e-9);
  x.Sheet("Contenido");
  x.Text("B5", "Nutriente");
  // The cell past the header and one row per ticked nutrient is empty, so the sheet holds exactly
  // those rows.
  x.Empty(A1(6 + static_cast<int>(TickedNutrients()), 2));
  x.Check(saved.toStdString());
}

TEST_F(MixReports, AMixWhoseCostCannotBeComputedIsNotReported) {
  // Stamped once by a report; then another tool leaves two quantities whose
  // sum, and so the cost, no amount holds.
  {
    TfMMAF* w = OpenMix(Manual());
    ASSERT_NE(w, nullptr);
    Run(w->acShowRep);
    w->CloseChild();
    ProcessEvents();
  }
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI IN (?, ?)", Currency::Parse("900000000000000"),
                  Manual(), ids.Ins(names::Maiz), ids.Ins(names::Soya44));
  // Reads the stamp as "Fecha|Valor", so any change to either field shows in the comparison.
  const auto stamp = [&] {
    db::Statement q = dm.NewQuery("SELECT Fecha, Valor FROM Mezclas WHERE Id = ?");
    q.Bind(1, Manual());
    EXPECT_TRUE(q.Step());
    return q.ColumnText(0) + "|" + q.ColumnText(1);
  };
  const std::string before = stamp();
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  const QString shownCost = w->DBText2->text();
  const QStringList books = folder.Workbooks();
  // Only the first report's workbook is in the folder before the refused one.
  ASSERT_EQ(books.size(), 1);  // the first report's
  ui.Clear();
  Run(w->acShowRep);
  // Refused with the reason the status line gives; nothing written.
  ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  const QString message = ui.Messages("error").value(0);
  EXPECT_TRUE(message.contains(QString::fromUtf8("Reporte: la suma o el costo de la mezcla no se pueden calcular")))
      << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8("La suma de las cantidades no cabe"))) << message.toStdString();
  EXPECT_TRUE(OpenedFiles(ui.Log).isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(folder.Workbooks(), books);
  EXPECT_EQ(stamp(), before);
  // The header keeps the cost of the earlier stamp, 384.98.
  EXPECT_EQ(w->DBText2->text(), shownCost);
  EXPECT_EQ(shownCost, GroupedAmountText(Currency::Parse("384.98"), 4));
}

// A mix whose used items hold no quantity has no total: a report of it, an
// ingredient made from it, or its items scaled from the shares of an earlier
// total, would hold figures of nothing. Each command is refused, saying so,
// before anything is asked, written or stamped.
TEST_F(MixReports, AMixWithoutQuantitiesIsNeitherReportedNorSaved) {
  // "&Crear mezcla..." of a formula never solved: a mix without items.
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  Run(f->acSavMM);
  auto* w = qobject_cast<TfMMAF*>(OpenForms[kFormMix].data());
  ASSERT_NE(w, nullptr);
  const std::string m = std::to_string(w->R.IdM);
  // The formula was never solved, so the mix has no items.
  ASSERT_EQ(w->qMMI->RecordCount(), 0);
  const auto ingredients = Count("SELECT COUNT(*) FROM Ins");
  const std::pair<QAction*, const char*> commands[] = {
      {w->acShowRep, "Reporte: la mezcla no tiene cantidades"},
      {w->acShowAN, "Aporte nutricional: la mezcla no tiene cantidades"},
      {w->acSavIns, "Guardar como insumo: la mezcla no tiene cantidades"},
      {w->acSum, "Llevar a un nuevo total: la mezcla no tiene cantidades"}};
  // Runs every command twice: on the empty mix, then with maize at quantity 0, which still leaves
  // no total.
  for (const bool withItem : {false, true}) {
    SCOPED_TRACE(withItem ? "with an item of quantity 0" : "without items");
    if (withItem) {
      picks.Ticks = {QStringList{QString::fromUtf8(names::Maiz)}};
      ui.Inputs = {QString("0")};
      Run(w->acMIAdd);
      ASSERT_EQ(w->qMMI->RecordCount(), 1);
    }
    for (const auto& [command, refusal] : commands) {
      SCOPED_TRACE(command->objectName().toStdString());
      ui.Clear();
      // A name is queued so that any prompt would be seen; none must be asked.
      ui.Inputs = {QString("Insumo de nada")};
      Run(command);
      ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
      EXPECT_TRUE(ui.Messages("error").value(0).startsWith(QString::fromUtf8(refusal)))
          << ui.Messages("error").value(0).toStdString();
      EXPECT_EQ(ui.Log.filter("input:").size(), 0) << ui.Log.join('\n').toStdString();
      EXPECT_TRUE(OpenedFiles(ui.Log).isEmpty()) << ui.Log.join('\n').toStdString();
    }
    EXPECT_TRUE(folder.Workbooks().isEmpty());
    // No date or value was stamped on the mix by any refused command.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE (Fecha IS NOT NULL OR Valor IS NOT NULL) AND Id = " + m), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), ingredients);
  }
}

// While the sum cannot be computed (the red line says why), no command shows
// or offers a figure of it: the contribution report and the save as an
// ingredient are refused with that reason, the save before it asks a name,
// and the prompt of a new total starts empty, as the sum shows.
TEST_F(MixReports, WithoutASumNothingShowsOrOffersOne) {
  // 900000000000000 twice makes a sum no amount holds, so the sum box opens empty.
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI IN (?, ?)", Currency::Parse("900000000000000"),
                  Manual(), ids.Ins(names::Maiz), ids.Ins(names::Soya44));
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->edSuma->text(), QString());
  const QString reason = QString::fromUtf8("La suma de las cantidades no cabe");
  ASSERT_TRUE(w->lbProblema->text().contains(reason)) << w->lbProblema->text().toStdString();
  const auto ingredients = Count("SELECT COUNT(*) FROM Ins");
  const std::pair<QAction*, const char*> commands[] = {
      {w->acShowAN, "Aporte nutricional: la suma de la mezcla no se puede calcular, así que no se hace el reporte."},
      {w->acSavIns, "Guardar como insumo: la suma o el costo de la mezcla no se pueden calcular."}};
  for (const auto& [command, refusal] : commands) {
    SCOPED_TRACE(command->objectName().toStdString());
    ui.Clear();
    ui.Inputs = {QString("Insumo sin suma")};
    Run(command);
    ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
    const QString message = ui.Messages("error").value(0);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(refusal))) << message.toStdString();
    EXPECT_TRUE(message.contains(reason)) << message.toStdString();
    EXPECT_EQ(ui.Log.filter("input:").size(), 0) << ui.Log.join('\n').toStdString();
    EXPECT_TRUE(OpenedFiles(ui.Log).isEmpty()) << ui.Log.join('\n').toStdString();
  }
  EXPECT_TRUE(folder.Workbooks().isEmpty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), ingredients);
  ui.Clear();
  ui.Inputs = {std::nullopt};
  Run(w->acSum);
  // The prompt offers no starting value, matching the empty sum box.
  EXPECT_EQ(ui.Log, QStringList{"input: Nuevo total / Ingrese nuevo total: []"});
}

TEST_F(MixReports, TheContributionReportReadsTheWindowsMix) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Unticking salt leaves it out of the contribution report.
  ClickItem(w, names::Sal, 0);
  ui.Clear();
  Run(w->acShowAN);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  const QString saved = Opened();
  ASSERT_FALSE(saved.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("Aporte-"));
  // The report changes nothing stored.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Fecha IS NOT NULL AND Id = " + std::to_string(Manual())), 0);
  if (!HaveXlrd()) GTEST_SKIP() << "xlrd is not installed";
  reports::testing::XlrdExpectations x("Aporte");
  x.Text("B5", "Mezcla: ").Text("C5", names::MezclaManual).Text("C8", names::Grupo);
  // Six used ingredients by name, then the totals (the unticked salt is left out).
  const char* used[] = {names::Aceite, names::Carbonato, names::Fosfato, names::Soya44, names::Maiz, names::Premezcla};
  // The used ingredients are listed by name from row 14, followed by the totals.
  int row = 14;
  for (const char* n : used) x.Text(reports::testing::A1(row++, 2), n);
  x.Text(reports::testing::A1(row, 2), "TOTAL");
  x.Check(saved.toStdString());
}

// Pictures of the mix window on a real (virtual) display.
TEST_F(MixWindow, Screenshot) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  main->resize(1280, 780);
  main->move(0, 0);
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // Oil is unticked so the picture shows an unused item.
  ClickItem(w, names::Aceite, 0);
  ASSERT_TRUE(Locate(w, names::Maiz));
  // The whole screen, so that a pop-up menu shows too.
  const auto shot = [](const char* name) {
    SettleForScreenshot();
    SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name);
  };
  shot("mix_window.png");
  // Opens the grid's context menu at a point of its viewport, shown in the next picture.
  w->pmtab->popup(w->dbg->viewport()->mapToGlobal(QPoint(80, 60)));
  shot("mix_window_menu.png");
  w->pmtab->hide();
  // After the report: its date and cost in the header, the list by quantity.
  // Its workbook goes to a folder of the test's own.
  TReportFolder folder{TempPath("reportes")};
  Run(w->acShowRep);
  shot("mix_window_report.png");
}

}  // namespace
}  // namespace vorl::testing
