// A mix as its window reads and edits it: totals of the used items, exact
// shares, and the mix row's name and stamp.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "database_error.h"
#include "fixed_clock.h"
#include "mix_limits.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"
#include "transaction.h"

namespace vorl::dbtest {
namespace {

class MixWindowRowsTest : public SampleKfxTest {
protected:
  std::optional<std::int64_t> Perc(std::int32_t m, std::int32_t i) {
    return Scalar("SELECT Perc FROM MIns WHERE IdM = ? AND IdI = ?", {m, i});
  }
};

TEST_F(MixWindowRowsTest, SharesAreQuantityTimesHundredOverTheTotalHalvesToEven) {
  const struct {
    double maiz, soya;
    std::int64_t maizPerc, soyaPerc;
  } cases[] = {{1, 79999, 12, 999988},       // 0.00125 -> 0.0012, 99.99875 -> 99.9988
               {1, 2, 333333, 666667},       // 33.33333..., 66.66666...
               {0.0003, 0.0005, 375000, 625000},
               {600, 400, 600000, 400000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maiz << " + " << c.soya);
    const std::int32_t m = dm.NuevaMezcla("Partes", ids.grupo);
    dm.NuevaMI(m, ids.maiz, ids.precio, Amount(c.maiz));
    dm.NuevaMI(m, ids.soya, ids.precio, Amount(c.soya));
    // An item not used keeps its share and stays out of the total.
    dm.NuevaMI(m, ids.trigo, ids.precio, Amount(50));
    dm.SeleccionarMI(m, ids.trigo);
    const TMixTotals totals = TotalesMezcla(dm, m);
    EXPECT_EQ(totals.Suma, Amount(c.maiz + c.soya));
    PorcentajesMezcla(dm, m, totals.Suma);
    EXPECT_EQ(Perc(m, ids.maiz), c.maizPerc);
    EXPECT_EQ(Perc(m, ids.soya), c.soyaPerc);
    EXPECT_EQ(Perc(m, ids.trigo), std::nullopt);
  }
}

TEST_F(MixWindowRowsTest, TotalsCountUsedItemsAndRefuseToWrap) {
  const std::int32_t m = dm.NuevaMezcla("Totales", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));   // 10 x 0.25
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(5));    // 5 x 0.48
  dm.DelValor(ids.trigo, ids.precio);
  dm.NuevaMI(m, ids.trigo, ids.precio, Amount(2));   // no price: no cost
  TMixTotals t = TotalesMezcla(dm, m);
  EXPECT_EQ(t.Suma, Amount(17));
  EXPECT_EQ(t.Costo, Amount(4.9));
  dm.SeleccionarMI(m, ids.soya);
  t = TotalesMezcla(dm, m);
  EXPECT_EQ(t.Suma, Amount(12));
  EXPECT_EQ(t.Costo, Amount(2.5));
  // Nothing used: 0, and the shares stay as they were.
  dm.SeleccionarMI(m, ids.maiz);
  dm.SeleccionarMI(m, ids.trigo);
  PorcentajesMezcla(dm, m, Amount(12));
  const TableSnapshot before = Snapshot();
  t = TotalesMezcla(dm, m);
  EXPECT_EQ(t.Suma, Currency());
  PorcentajesMezcla(dm, m, t.Suma);
  EXPECT_EQ(Snapshot(), before);
  // Two quantities whose sum no amount holds: the second is refused before
  // writing, naming the item and the largest quantity allowed.
  dm.SeleccionarMI(m, ids.maiz);
  dm.SeleccionarMI(m, ids.soya);
  dm.EditarMI(m, ids.maiz, Amount(9e14), Currency());
  const TableSnapshot held = Snapshot();
  try {
    dm.EditarMI(m, ids.soya, Amount(9e14), Currency());
    ADD_FAILURE() << "not refused";
  } catch (const TMixRangeError& e) {
    EXPECT_NE(std::string(e.what()).find("«Soya»"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("El mayor valor permitido es 22337203685477.5807."), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Snapshot(), held);
  // Written by another tool: the totals say what they cannot compute, and
  // do not throw.
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI = ?", Amount(9e14), m, ids.soya);
  t = TotalesMezcla(dm, m);
  EXPECT_FALSE(t.SumaOk);
  EXPECT_NE(t.Problema.find("La suma de las cantidades no cabe"), std::string::npos) << t.Problema;
}

TEST_F(MixWindowRowsTest, TheMixRowIsRenamedAndStampedOnlyWhileItExists) {
  const std::int32_t m = dm.NuevaMezcla("Antes", ids.grupo);
  RenombrarMezcla(dm, m, "Después");
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(100));  // 100 x 0.25
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(50));   // 50 x 0.48
  const TMixTotals stamped = SellarMezcla(dm, m, fixtures::FixedClock(), ids.precio);
  EXPECT_EQ(stamped.Suma, Amount(150));
  EXPECT_EQ(stamped.Costo, Amount(49));
  const auto row = LeerMezcla(dm, m);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->Nombre, "Después");
  EXPECT_EQ(row->IdG, ids.grupo);
  EXPECT_EQ(row->Fecha, "2026-03-09 14:30:05");
  EXPECT_EQ(row->Valor, Amount(49));
  EXPECT_THROW(RenombrarMezcla(dm, m, "  "), db::DatabaseError);
  dm.EliminaMezcla(m);
  EXPECT_FALSE(LeerMezcla(dm, m).has_value());
  EXPECT_THROW(RenombrarMezcla(dm, m, "Otra"), db::DatabaseError);
  EXPECT_THROW(SellarMezcla(dm, m, fixtures::FixedClock(), ids.precio), db::DatabaseError);
}

TEST_F(MixWindowRowsTest, AMixWhoseCostCannotBeComputedIsNotStamped) {
  // Written by another tool: a quantity whose cost no amount holds, and two
  // quantities whose sum no amount holds.
  const struct {
    const char* what;
    double maiz, soya, maizPrice;
    const char* reason;
  } cases[] = {{"a cost past the limits", 9e14, 1, 10, "No se puede calcular el costo de «Maíz»"},
               {"a sum past the limits", 9e14, 9e14, 0.25, "La suma de las cantidades no cabe"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t m = dm.NuevaMezcla("Sin costo", ids.grupo);
    dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
    dm.NuevaMI(m, ids.soya, ids.precio, Amount(5));
    SellarMezcla(dm, m, fixtures::FixedClock(), ids.precio);
    dm.Db().Execute("UPDATE MIns SET Valor = ?, Costo = NULL WHERE IdM = ? AND IdI = ?", Amount(c.maiz), m, ids.maiz);
    dm.Db().Execute("UPDATE MIns SET Valor = ?, Costo = NULL WHERE IdM = ? AND IdI = ?", Amount(c.soya), m, ids.soya);
    dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Amount(c.maizPrice), ids.maiz, ids.precio);
    dm.CalculaCostoMezcla(m, ids.precio);
    const TableSnapshot before = Snapshot();
    try {
      SellarMezcla(dm, m, fixtures::FixedClock() + 3600, ids.precio);
      ADD_FAILURE() << "not refused";
    } catch (const db::DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find("Reporte: la suma o el costo de la mezcla no se pueden calcular"),
                std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

// A mix whose used items hold no quantity has no total: its report, its
// contribution report, an ingredient made from it and its items scaled to a
// new total would hold figures of nothing (the shares of a total of 0 keep
// their last values). Each is refused, saying so, and nothing is written.
TEST_F(MixWindowRowsTest, AMixWithoutQuantitiesIsNeitherReportedNorSaved) {
  const struct {
    const char* what;
    double maiz, soya;
    bool used;
  } cases[] = {{"no items", -1, -1, true}, {"every item unticked", 60, 40, false}, {"every quantity 0", 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t m = dm.NuevaMezcla(c.what, ids.grupo);
    if (c.maiz >= 0) {
      // Shares of an earlier total: 60 and 40.
      dm.NuevaMI(m, ids.maiz, ids.precio, Amount(60));
      dm.NuevaMI(m, ids.soya, ids.precio, Amount(40));
      PorcentajesMezcla(dm, m, TotalesMezcla(dm, m).Suma);
      dm.EditarMI(m, ids.maiz, Amount(c.maiz), Amount(0.25));
      dm.EditarMI(m, ids.soya, Amount(c.soya), Amount(0.48));
      if (!c.used) {
        dm.SeleccionarMI(m, ids.maiz);
        dm.SeleccionarMI(m, ids.soya);
      }
    }
    dm.AddNutsATabla(m, ids.grupo);
    const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
    ASSERT_TRUE(totals.SumaOk && totals.CostoOk) << totals.Problema;
    ASSERT_EQ(totals.Suma, Currency());
    PorcentajesMezcla(dm, m, totals.Suma);
    ContenidosMezcla(dm, m);
    // Nor do its contents show what the shares of an earlier total give.
    ASSERT_GT(Scalar("SELECT COUNT(*) FROM temp.DET WHERE IdM = ?", {m}), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM temp.DET WHERE IdM = ? AND Valor <> 0", {m}), 0);
    EXPECT_EQ(dm.CalculaCNMezcla(m, ids.proteina), Currency());
    const TableSnapshot before = Snapshot();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Reporte", [&] { SellarMezcla(dm, m, fixtures::FixedClock(), ids.precio); }},
        {"Aporte nutricional", [&] { ComprobarAporteMezcla(dm, m, ids.precio); }},
        {"Guardar como insumo", [&] { ComprobarMezclaComoInsumo(dm, m, totals); }},
        {"Guardar como insumo", [&] { GuardarMezclaComoInsumo(dm, m, "De nada", ids.precio, totals); }},
        {"Llevar a un nuevo total", [&] { LlevarMezclaATotal(dm, m, ids.precio, Amount(500)); }}};
    for (const auto& [doing, command] : commands) {
      try {
        command();
        ADD_FAILURE() << doing << ": not refused";
      } catch (const db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find(std::string(doing) + ": la mezcla no tiene cantidades"), 0u) << e.what();
      }
      EXPECT_EQ(Snapshot(), before);
    }
  }
}

// The contribution report shows each item's share of each content: without
// the sum, or with a content that cannot be computed, it would show zeros,
// and it is refused with the reason. It shows no cost, so a cost that cannot
// be computed does not stop it.
TEST_F(MixWindowRowsTest, TheContributionReportNeedsTheSumAndTheContents) {
  const Currency largest = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
  const struct {
    const char* what;
    double maiz, soya, trigo, maizPrice;
    std::optional<Currency> fat;  // every ingredient's fat
    std::vector<std::string> said;  // empty: made
  } cases[] = {
      {"a sum past the limits", 9e14, 9e14, 1, 0.25, std::nullopt,
       {"Aporte nutricional: la suma de la mezcla no se puede calcular, así que no se hace el reporte. ",
        "La suma de las cantidades no cabe"}},
      // Shares 16.6667, 16.6667 and 66.6667 add up to 100.0001.
      {"a content past the limits", 1, 1, 4, 0.25, largest,
       {"Aporte nutricional: un contenido de la mezcla no se puede calcular, así que no se hace el reporte. ",
        "No se puede calcular el contenido de «Grasa»"}},
      {"a cost past the limits", 9e14, 1, 1, 10, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction undo(dm.Db());
    const std::int32_t m = dm.NuevaMezcla(c.what, ids.grupo);
    dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
    dm.NuevaMI(m, ids.soya, ids.precio, Amount(5));
    dm.NuevaMI(m, ids.trigo, ids.precio, Amount(c.trigo));
    dm.AddNutsATabla(m, ids.grupo);
    // Written by another tool.
    dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI = ?", Amount(c.maiz), m, ids.maiz);
    dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI = ?", Amount(c.soya), m, ids.soya);
    dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Amount(c.maizPrice), ids.maiz, ids.precio);
    if (c.fat) dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdN = ?", *c.fat, ids.grasa);
    // The window's recompute.
    dm.CalculaCostoMezcla(m, ids.precio);
    const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
    PorcentajesMezcla(dm, m, totals.SumaOk ? std::optional(totals.Suma) : std::nullopt);
    ContenidosMezcla(dm, m);
    if (c.said.empty()) {
      EXPECT_FALSE(totals.CostoOk);
      EXPECT_NO_THROW(ComprobarAporteMezcla(dm, m, ids.precio));
      continue;
    }
    try {
      ComprobarAporteMezcla(dm, m, ids.precio);
      ADD_FAILURE() << "not refused";
    } catch (const db::DatabaseError& e) {
      for (const std::string& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

// A mix another tool wrote with a real or a text where an amount belongs:
// nothing throws, what depends on the value is left uncomputed, and the
// reason names the item, the table, the column and the value, and says what
// to correct. A scale to a new total is refused before writing.
TEST_F(MixWindowRowsTest, ValuesThatAreNotAmountsAreNamedAndLeaveWhatNeedsThemUncomputed) {
  const std::int32_t m = dm.NuevaMezcla("Ajena", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(40));
  dm.AddNutsATabla(m, ids.grupo);
  const std::string item = " WHERE IdM = " + std::to_string(m) + " AND IdI = " + std::to_string(ids.maiz);
  const std::string value = " WHERE IdI = " + std::to_string(ids.maiz) + " AND IdN = ";
  struct Case {
    const char* what;
    std::string sql;
    bool sumaOk, costoOk, proteinKnown;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"a quantity stored as a real", "UPDATE MIns SET Valor = 12.5" + item, false, false, false,
       {"La cantidad de «Maíz» no es un importe: la tabla MIns guarda en la columna Valor «12.5»", "(Editar)"}},
      {"a quantity stored as a text", "UPDATE MIns SET Valor = 'x'" + item, false, false, false,
       {"La cantidad de «Maíz» no es un importe", "«x»"}},
      {"a price stored as a real", "UPDATE Vals SET Valor = 0.25" + value + std::to_string(ids.precio), true, false, true,
       {"El precio de «Maíz» no es un importe: la tabla Vals guarda en la columna Valor «0.25»", "Editar Precio"}},
      {"a cost stored as a text, not costed again", "UPDATE MIns SET Costo = 'x'" + item, true, false, true,
       {"El costo de «Maíz» no es un importe", "«x»", "vuelva a abrir la mezcla"}},
      {"shares stored as a text while the total is 0",
       "UPDATE MIns SET Valor = 0, Costo = 0, Perc = 'x' WHERE IdM = " + std::to_string(m), true, true, false,
       {"Los contenidos no se calculan"}},
      {"a content stored as a real", "UPDATE Vals SET Valor = 8.5" + value + std::to_string(ids.proteina), true,
       true, false, {"El valor de «Proteína» en «Maíz» no es un importe", "«8.5»", "ventana de insumos"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction undo(dm.Db());
    if (c.sql.find("Costo =") == std::string::npos) {
      dm.Db().Exec(c.sql);
      dm.CalculaCostoMezcla(m, ids.precio);
    } else {
      dm.CalculaCostoMezcla(m, ids.precio);
      dm.Db().Exec(c.sql);
    }
    const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
    EXPECT_EQ(totals.SumaOk, c.sumaOk);
    EXPECT_EQ(totals.CostoOk, c.costoOk);
    if (c.sumaOk && c.sql.find("Valor = 0,") == std::string::npos) { EXPECT_EQ(totals.Suma, Amount(100)); }
    std::string said = totals.Problema + PorcentajesMezcla(dm, m, c.sumaOk ? std::optional(totals.Suma) : std::nullopt);
    said += ContenidosMezcla(dm, m);
    for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << said;
    // The protein content needs every item's protein and share.
    EXPECT_EQ(Scalar("SELECT Valor FROM temp.DET WHERE IdM = ? AND IdN = ?", {m, ids.proteina}).has_value(),
              c.proteinKnown);
    // No report of it: nothing stamped.
    {
      const auto stamp = Rows("SELECT quote(Fecha), quote(Valor) FROM Mezclas WHERE Id = ?", {m});
      EXPECT_THROW(SellarMezcla(dm, m, fixtures::FixedClock(), ids.precio), db::DatabaseError);
      EXPECT_EQ(Rows("SELECT quote(Fecha), quote(Valor) FROM Mezclas WHERE Id = ?", {m}), stamp);
    }
    // A pasted quantity for the item whose price is no amount is written;
    // the price stays named.
    if (std::string(c.what).starts_with("a price")) {
      EXPECT_NO_THROW(PegarEnMezcla(dm, m, ids.precio, {{"Maíz", Amount(70), 1}}));
      EXPECT_FALSE(TotalesMezcla(dm, m, ids.precio).CostoOk);
    }
    if (!c.sumaOk) {
      const TableSnapshot before = Snapshot();
      EXPECT_THROW(LlevarMezclaATotal(dm, m, ids.precio, Amount(1000)), TMixRangeError);
      EXPECT_EQ(Snapshot(), before);
    }
  }
}

}  // namespace
}  // namespace vorl::dbtest
