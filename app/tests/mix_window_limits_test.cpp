// The mix window with large amounts on the sample database's hand-made mix
// (maize 600 at 0.28, soybean meal 345, ... total 1000): each command either
// writes and shows what it wrote, or refuses before writing with a message
// that says what was being done, the item, the value and the largest value
// allowed; after any failure the grid, the totals and the file agree; a mix
// stored past the limits opens, shows what it cannot compute and why, and is
// corrected from the window. The two multi-row writes of the picker's add
// and of "&Llevar a " each undo themselves when their second write fails.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <limits>

#include "shell/action_updater.h"
#include "widgets/amount_text.h"
#include "widgets/cell_grid.h"
#include "widgets/sql_table_model.h"
#include "windows/mix_window.h"
#include "line_edit_room.h"
#include "screenshots.h"
#include "mix_fixture.h"

namespace vorl::testing {
namespace {

namespace names = fixtures::names;

class MixWindowLimits : public TMixFixture {
protected:
  using TMixFixture::Item;
  // A field of the hand-made mix's item.
  std::optional<std::int64_t> Item(const char* ingredient, const char* column) {
    return Item(Manual(), ingredient, column);
  }
  // The quantity the grid holds for an ingredient.
  std::optional<std::int64_t> Shown(TfMMAF* w, const char* ingredient) {
    if (!w->qMMI->LocateKey(ids.Ins(ingredient))) return std::nullopt;
    const auto value = CellAmount(w->qMMI->FieldByName(w->qMMI->Current(), "Valor"));
    return value ? std::optional<std::int64_t>(value->Raw()) : std::nullopt;
  }
  // The grid, the totals and the file agree.
  void ExpectAgreement(TfMMAF* w) {
    db::Statement q = dm.NewQuery("SELECT SUM(Valor), COUNT(*) FROM MIns WHERE IdM = ? AND Usar = 1");
    q.Bind(1, Manual());
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(w->edSuma->text(), GroupedAmountText(Currency::FromRaw(q.ColumnInt64(0)), 4));
    EXPECT_EQ(w->R.Suma.Raw(), q.ColumnInt64(0));
    EXPECT_EQ(w->qMMI->RecordCount(), Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + std::to_string(Manual())));
    for (const char* ingredient : {names::Maiz, names::Soya44, names::Sal})
      EXPECT_EQ(Shown(w, ingredient), Item(ingredient, "Valor")) << ingredient;
    EXPECT_FALSE(w->qMMI->ControlsDisabled());
  }
};

TEST_F(MixWindowLimits, LargeAmountsAreWrittenAndShownOrRefusedBeforeWriting) {
  struct Case {
    const char* what;
    std::function<void(TfMMAF*)> act;
    std::vector<const char*> refusal;  // empty: written and shown
  };
  const Case cases[] = {
      {"an item added with 100000000000000",
       [&](TfMMAF* w) {
         picks.Ticks = {QStringList{QString::fromUtf8(names::Sorgo)}};
         ui.Inputs = {QString("100000000000000")};
         Run(w->acMIAdd);
       },
       {}},
      {"a pasted line of 500000000000000",
       [&](TfMMAF* w) {
         QGuiApplication::clipboard()->setText(QString::fromUtf8("Trigo\t500000000000000\r\n"));
         Run(w->acPasteTab);
       },
       {}},
      {"scaled to 100000000000000",
       [&](TfMMAF* w) {
         ui.Inputs = {QString("100000000000000")};
         Run(w->acSum);
       },
       {}},
      {"maize edited to 900000000000000",
       [&](TfMMAF* w) {
         ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Maiz)));
         ui.Inputs = {QString("900000000000000")};
         Run(w->acMIEdit);
       },
       {}},
      {"maize and then soybean meal edited to 900000000000000",
       [&](TfMMAF* w) {
         ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Maiz)));
         ui.Inputs = {QString("900000000000000")};
         Run(w->acMIEdit);
         ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Soya44)));
         ui.Inputs = {QString("900000000000000")};
         Run(w->acMIEdit);
       },
       {"Editar la cantidad: la cantidad 900000000000000.0000 de «Harina de soya 44%»",
        "El mayor valor permitido es"}},
      {"a pasted line past the total, on line 2",
       [&](TfMMAF* w) {
         QGuiApplication::clipboard()->setText(QString::fromUtf8("Insumo\tValor\r\nSal común\t922337203685477\r\n"));
         Run(w->acPasteTab);
       },
       {"Pegar, línea 2: la cantidad 922337203685477.0000 de «Sal común»", "El mayor valor permitido es"}},
      {"maize priced 900000000000000",
       [&](TfMMAF* w) {
         ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Maiz)));
         ui.Inputs = {QString("900000000000000")};
         Run(w->acPx);
       },
       // The price is the ingredient's own: every mix priced by it is checked,
       // and the first that could not be recomputed is named.
       {"Editar precio (mezcla «", "el precio 900000000000000.0000 de «Maíz amarillo»",
        "El mayor valor permitido es"}},
      {"maize priced 1000, then scaled past what its cost holds",
       [&](TfMMAF* w) {
         ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Maiz)));
         ui.Inputs = {QString("1000"), QString("10000000000000")};
         Run(w->acPx);
         Run(w->acSum);
       },
       {"Llevar a un nuevo total: el total 10000000000000.0000", "El mayor valor permitido es"}},
  };
  // Each case starts from the mix and the prices as the sample has them.
  dm.Db().Execute("CREATE TEMP TABLE items AS SELECT * FROM MIns WHERE IdM = ?", Manual());
  dm.Db().Execute("CREATE TEMP TABLE prices AS SELECT * FROM Vals WHERE IdN = ?", ids.Precio);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm.Db().Execute("DELETE FROM MIns WHERE IdM = ?", Manual());
    dm.Db().Exec("INSERT INTO MIns SELECT * FROM temp.items");
    dm.Db().Execute("DELETE FROM Vals WHERE IdN = ?", ids.Precio);
    dm.Db().Exec("INSERT INTO Vals SELECT * FROM temp.prices");
    TfMMAF* w = OpenMix(Manual());
    ASSERT_NE(w, nullptr);
    ui.Clear();
    const std::int64_t rows = Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + std::to_string(Manual()));
    c.act(w);
    const QStringList errors = ui.Messages("error");
    if (c.refusal.empty()) {
      EXPECT_TRUE(errors.isEmpty()) << ui.Log.join('\n').toStdString();
      EXPECT_FALSE(w->lbProblema->isVisible()) << w->lbProblema->text().toStdString();
    } else {
      ASSERT_EQ(errors.size(), 1) << ui.Log.join('\n').toStdString();
      for (const char* piece : c.refusal)
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(piece))) << errors[0].toStdString();
      EXPECT_EQ(Count("SELECT COUNT(*) FROM MIns WHERE IdM = " + std::to_string(Manual())), rows);
    }
    ExpectAgreement(w);
    SubOf(w)->close();
    ProcessEvents();
  }
}

TEST_F(MixWindowLimits, AMixStoredPastTheLimitsOpensAndIsCorrectedFromTheWindow) {
  // Two quantities whose sum no amount holds, written by another tool.
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI IN (?, ?)", Currency::Parse("900000000000000"),
                  Manual(), ids.Ins(names::Maiz), ids.Ins(names::Soya44));
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(w->qMMI->RecordCount(), 7);
  EXPECT_EQ(w->edSuma->text(), QString());
  EXPECT_FALSE(w->lbProblema->isHidden());
  EXPECT_TRUE(w->lbProblema->text().contains(QString::fromUtf8("La suma de las cantidades no cabe")))
      << w->lbProblema->text().toStdString();
  // The shares and contents it cannot compute are empty.
  EXPECT_EQ(Item(names::Maiz, "Perc"), std::nullopt);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM temp.DET WHERE Valor IS NOT NULL AND IdM = " + std::to_string(Manual())), 0);
  // Correcting one quantity brings the whole mix back.
  ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Soya44)));
  ui.Inputs = {QString("345")};
  Run(w->acMIEdit);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(w->lbProblema->isHidden()) << w->lbProblema->text().toStdString();
  EXPECT_EQ(Item(names::Soya44, "Perc").has_value(), true);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM temp.DET WHERE Valor IS NULL AND IdM = " + std::to_string(Manual())), 0);
  ExpectAgreement(w);
}

// A mix another tool wrote with a real or a text where an amount belongs: it
// opens, the grid shows the cell empty, never at another scale, the red line
// names the ingredient, the table, the column and what to correct, and
// correcting it from the window brings the mix back.
TEST_F(MixWindowLimits, ValuesThatAreNotAmountsOpenEmptyAndAreNamed) {
  const std::string maize = " WHERE IdI = " + std::to_string(ids.Ins(names::Maiz));
  const struct {
    const char* what;
    std::string sql;
    int column;
    std::vector<const char*> said;
    bool sumShown;
  } cases[] = {
      {"a quantity stored as a real", "UPDATE MIns SET Valor = 12.5" + maize + " AND IdM = " + std::to_string(Manual()),
       2, {"La cantidad de «Maíz amarillo» no es un importe: la tabla MIns guarda en la columna Valor «12.5»"},
       false},
      {"a quantity stored as a text", "UPDATE MIns SET Valor = 'x'" + maize + " AND IdM = " + std::to_string(Manual()),
       2, {"La cantidad de «Maíz amarillo» no es un importe", "«x»", "(Editar)"}, false},
      {"a price stored as a real", "UPDATE Vals SET Valor = 28.5" + maize + " AND IdN = " + std::to_string(ids.Precio),
       4, {"El precio de «Maíz amarillo» no es un importe: la tabla Vals guarda en la columna Valor «28.5»"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Currency price = dm.GetValor(ids.Ins(names::Maiz), ids.Precio);
    dm.Db().Exec(c.sql);
    ui.Clear();
    TfMMAF* w = OpenMix(Manual());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Maiz)));
    EXPECT_EQ(w->qMMI->data(w->qMMI->index(w->qMMI->Current(), c.column), Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(w->edSuma->text().isEmpty(), !c.sumShown);
    EXPECT_EQ(w->edCosto->text(), QString());
    EXPECT_FALSE(w->lbProblema->isHidden());
    for (const char* part : c.said)
      EXPECT_TRUE(w->lbProblema->text().contains(QString::fromUtf8(part))) << w->lbProblema->text().toStdString();
    // Written again from the program, the prompt starting empty: the file
    // holds no amount to offer.
    if (c.column == 2) {
      ui.Inputs = {QString("600")};
      Run(w->acMIEdit);
      EXPECT_TRUE(ui.Log.filter("input: ").value(0).endsWith("[]")) << ui.Log.join('\n').toStdString();
    } else {
      ui.Inputs = {std::nullopt};
      Run(w->acPx);
      EXPECT_TRUE(ui.Log.filter("input: ").value(0).endsWith("[]")) << ui.Log.join('\n').toStdString();
      dm.CambiarValor(ids.Ins(names::Maiz), ids.Precio, price);
      w->CloseChild();
      ProcessEvents();
      w = OpenMix(Manual());
      ASSERT_NE(w, nullptr);
    }
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    EXPECT_TRUE(w->lbProblema->isHidden()) << w->lbProblema->text().toStdString();
    ExpectAgreement(w);
    w->CloseChild();
    ProcessEvents();
  }
}

TEST_F(MixWindowLimits, ItemsAddedFromThePickerAreOneTransaction) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // The second insert fails: the first must not stay.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.MIns WHEN NEW.IdI = " +
               std::to_string(ids.Ins(names::Trigo)) + " BEGIN SELECT RAISE(ABORT, 'no'); END");
  picks.Ticks = {QStringList{QString::fromUtf8(names::Sorgo), QString::fromUtf8(names::Trigo)}};
  ui.Inputs = {QString("10"), QString("20")};
  Run(w->acMIAdd);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_FALSE(Item(names::Sorgo, "Valor").has_value());
  EXPECT_FALSE(Item(names::Trigo, "Valor").has_value());
  ExpectAgreement(w);
  dm.Db().Exec("DROP TRIGGER temp.refuse");
}

TEST_F(MixWindowLimits, ScalingToATotalIsOneTransaction) {
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  // The quantities are rewritten, then the costs; the costs fail.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF Costo ON main.MIns BEGIN SELECT RAISE(ABORT, 'no'); END");
  ui.Inputs = {QString("2000")};
  Run(w->acSum);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(Item(names::Maiz, "Valor"), Raw("600"));
  EXPECT_EQ(w->edSuma->text(), GroupedAmountText(Currency::FromInt(1000), 4));
  ExpectAgreement(w);
  dm.Db().Exec("DROP TRIGGER temp.refuse");
}

// The totals under the item grid show every digit of a large mix, the
// largest total an amount holds too, with the window 1024 pixels wide as
// well as wider; no box reaches past the window.
TEST_F(MixWindowLimits, TheTotalsShowEveryDigitOfLargeAmounts) {
  const auto fits = [&](TfMMAF* w) {
    for (QLineEdit* box : {w->edSuma, w->edCosto}) {
      SCOPED_TRACE(box->objectName().toStdString() + " \"" + box->text().toStdString() + "\"");
      EXPECT_FALSE(box->text().isEmpty());
      EXPECT_TRUE(ShowsWhole(*box, box->text()))
          << QFontMetrics(box->font()).horizontalAdvance(box->text()) << " pixels in " << TextRoom(*box);
      EXPECT_TRUE(w->rect().contains(QRect(box->mapTo(w, QPoint(0, 0)), box->size())));
    }
  };
  dm.Db().Execute("CREATE TEMP TABLE items AS SELECT * FROM MIns WHERE IdM = ?", Manual());
  dm.Db().Execute("CREATE TEMP TABLE prices AS SELECT * FROM Vals WHERE IdN = ?", ids.Precio);
  for (const int width : {1024, 1400}) {
    SCOPED_TRACE(width);
    dm.Db().Execute("DELETE FROM MIns WHERE IdM = ?", Manual());
    dm.Db().Exec("INSERT INTO MIns SELECT * FROM temp.items");
    dm.Db().Execute("DELETE FROM Vals WHERE IdN = ?", ids.Precio);
    dm.Db().Exec("INSERT INTO Vals SELECT * FROM temp.prices");
    // The hand-made items unticked: beside these totals their shares are
    // 0.0000 %, and a new total would leave them without quantities.
    dm.Db().Execute("UPDATE MIns SET Usar = 0 WHERE IdM = ?", Manual());
    main->resize(width, 740);
    TfMMAF* w = OpenMix(Manual());
    ASSERT_NE(w, nullptr);
    // Sorgo 100000000000000 added, Trigo 500000000000000 pasted, both
    // brought to 100000000000000, Sorgo unticked.
    picks.Ticks = {QStringList{QString::fromUtf8(names::Sorgo)}};
    ui.Inputs = {QString("100000000000000")};
    Run(w->acMIAdd);
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Trigo\t500000000000000\r\n"));
    Run(w->acPasteTab);
    ui.Inputs = {QString("100000000000000")};
    Run(w->acSum);
    ASSERT_TRUE(w->qMMI->LocateKey(ids.Ins(names::Sorgo)));
    const QRect tick = w->dbg->visualRect(w->qMMI->index(w->qMMI->Current(), 0));
    QTest::mouseClick(w->dbg->viewport(), Qt::LeftButton, {}, tick.center());
    ProcessEvents();
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(w->R.Suma.Raw(), Raw("83333300000000"));
    {
      SCOPED_TRACE("the tester's mix");
      fits(w);
    }
    SubOf(w)->close();
    ProcessEvents();

    // Maize alone, as much as an amount holds, at a price of 1: the
    // widest total and cost.
    dm.Db().Execute("UPDATE MIns SET Usar = (IdI = ?) WHERE IdM = ?", ids.Ins(names::Maiz), Manual());
    dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI = ?",
                    Currency::FromRaw(std::numeric_limits<std::int64_t>::max()), Manual(), ids.Ins(names::Maiz));
    dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdN = ? AND IdI = ?", Currency::FromInt(1), ids.Precio,
                    ids.Ins(names::Maiz));
    w = OpenMix(Manual());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edSuma->text(), GroupedAmountText(Currency::FromRaw(std::numeric_limits<std::int64_t>::max()), 4));
    {
      SCOPED_TRACE("the largest totals");
      fits(w);
    }
    SubOf(w)->close();
    ProcessEvents();
  }
}

// A picture of a mix stored past the limits, as it opens.
TEST_F(MixWindowLimits, Screenshot) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  main->resize(1280, 780);
  main->move(0, 0);
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI IN (?, ?)", Currency::Parse("900000000000000"),
                  Manual(), ids.Ins(names::Maiz), ids.Ins(names::Soya44));
  TfMMAF* w = OpenMix(Manual());
  ASSERT_NE(w, nullptr);
  SettleForScreenshot();
  SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "mix_window_past_the_limits.png");
}

}  // namespace
}  // namespace vorl::testing
