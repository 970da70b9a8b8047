// Mixes: items, costs, contents, scaling, copies.
#include <gtest/gtest.h>

#include "mix_limits.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

class MixesTest : public SampleKfxTest {
protected:
  std::string Item(std::int32_t m, std::int32_t i) {
    auto r = Rows("SELECT Valor, Perc, Usar, Costo FROM MIns WHERE IdM = ? AND IdI = ?", {m, i});
    return r.empty() ? "none" : r[0];
  }
};

TEST_F(MixesTest, MixFromASolvedFormulaTakesThePositiveResults) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // Trigo is added as a row of the working copy before its solved value is written below.
  dm.NuevaRI(t, ids.trigo, Amount(0), Amount(100));
  dm.EditarRISol(t, ids.maiz, 3, Amount(60));
  dm.EditarRISol(t, ids.trigo, 3, Amount(40));
  // Soya is solved at 0, so it is left out of the mix: only maiz and trigo become items, which is
  // why the count is 2.
  dm.EditarRISol(t, ids.soya, 2, Amount(0));
  const std::int32_t m = dm.CrearMezcla(t, ids.grupo, ids.precio, "De fórmula");
  EXPECT_EQ(Rows("SELECT Nombre, IdG FROM Mezclas WHERE Id = ?", {m}),
            std::vector<std::string>{"De fórmula|" + std::to_string(ids.grupo)});
  EXPECT_EQ(Count("MIns WHERE IdM = ?", {m}), 2);
  // Valor and Perc both take the solved amount at four decimals (60 becomes 600000), Usar is 1 and
  // Costo stays NULL, because making the mix does not cost it.
  EXPECT_EQ(Item(m, ids.maiz), "600000|600000|1|NULL");
  EXPECT_EQ(Item(m, ids.trigo), "400000|400000|1|NULL");
}

// "Crear mezcla..." twice on one formula: each mix takes a name of its own
// within a mix name's length, free among the mixes of its group, as copies
// do. A mix that only reads like the name (a Cyrillic е) holds it too.
TEST_F(MixesTest, MixesMadeFromOneFormulaTakeAFreeNameWithinTheLimit) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  dm.EditarRISol(t, ids.maiz, 3, Amount(100));
  // The copy name is 32 characters and the expected mix names are 30, so the name is cut to 30;
  // each later clash replaces the tail with " 2", " 3" and keeps the total at 30.
  const std::string formula = "Iniciador pollos 0-21 días copia";  // 32 characters
  const std::int32_t other = AddGroup("Cerdos");
  dm.NuevaMezcla("D\u0435 fórmula", ids.grupo);
  const struct {
    std::int32_t group;
    std::string name, mix;
  } cases[] = {
      {ids.grupo, formula, "Iniciador pollos 0-21 días cop"},
      {ids.grupo, formula, "Iniciador pollos 0-21 días c 2"},
      {ids.grupo, formula, "Iniciador pollos 0-21 días c 3"},
      // Another group's mixes are apart.
      {other, formula, "Iniciador pollos 0-21 días cop"},
      {ids.grupo, "De fórmula", "De fórmula 2"},
      {ids.grupo, "Engorde", "Engorde"},
  };
  // The cases run in order against one formula, so each expected name depends on the mixes made by
  // the cases before it; reordering them changes the names.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mix);
    const std::int32_t m = dm.CrearMezcla(t, c.group, ids.precio, c.name);
    EXPECT_EQ(Rows("SELECT Nombre FROM Mezclas WHERE Id = ?", {m}), std::vector<std::string>{c.mix});
    // Every mix gets the formula's one solved item, maiz at 100, stored as 1000000.
    EXPECT_EQ(Item(m, ids.maiz), "1000000|1000000|1|NULL");
  }
}

TEST_F(MixesTest, ItemCostIsQuantityTimesPriceRoundedHalfToEven) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  // Maiz starts at quantity 10 at the group price; the loop then sets its quantity and price
  // directly through EditarMI.
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
  // Costo is the product kept at four decimals: 2.5 x 3.1234 = 7.8085, stored as 78085, and 0.0001
  // x 0.0001 = 0.00000001 rounds to 0.
  const struct {
    double valor, px;
    std::int64_t costo;
  } cases[] = {{2.5, 3.1234, 78085},
               {0.5, 0.0003, 2},    // 0.00015 -> 0.0002
               {0.5, 0.0005, 2},    // 0.00025 -> 0.0002
               {0.5, 0.0001, 0},    // 0.00005 -> 0
               {1.5, 0.0001, 2},    // 0.00015 -> 0.0002
               {0.0001, 0.0001, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.valor << " x " << c.px);
    dm.EditarMI(m, ids.maiz, Amount(c.valor), Amount(c.px));
    EXPECT_EQ(Scalar("SELECT Costo FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), c.costo);
    // The quantity is stored as passed; only Costo is rounded.
    EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}),
              Amount(c.valor).Raw());
  }
  // A product beyond the range of an amount is refused before writing, not
  // wrapped.
  const TableSnapshot before = Snapshot();
  // 1e12 x 1e12 = 1e24 is far outside an amount, so TMixRangeError is thrown and the snapshot
  // shows no table was touched.
  EXPECT_THROW(dm.EditarMI(m, ids.maiz, Amount(1e12), Amount(1e12)), TMixRangeError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MixesTest, NewItemIsCostedAtTheGroupPriceOrLeftWithoutCost) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(12.5));
  // A new item's Perc stays NULL; only Costo is filled, from the ingredient's row in the given
  // price nutrient.
  EXPECT_EQ(Item(m, ids.soya), "125000|NULL|1|60000");  // 12.5 x 0.48
  // With maiz's price row gone, its new item gets a NULL cost rather than 0.
  dm.DelValor(ids.maiz, ids.precio);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
  EXPECT_EQ(Item(m, ids.maiz), "100000|NULL|1|NULL");
  // An ingredient appears once per mix: a second NuevaMI for maiz throws DuplicateKeyError.
  EXPECT_THROW(dm.NuevaMI(m, ids.maiz, ids.precio, Amount(1)), db::DuplicateKeyError);
}

TEST_F(MixesTest, CostingTheMixRepricesEveryItem) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(40));
  dm.NuevaMI(m, ids.trigo, ids.precio, Amount(10));
  dm.SeleccionarMI(m, ids.soya);                       // unused items are costed too
  dm.CambiarValor(ids.maiz, ids.precio, Amount(0.3));  // new price
  dm.DelValor(ids.trigo, ids.precio);                  // no price row: no cost
  // Every item's Costo is rewritten from current prices: maiz 60 x 0.3 = 18 gives 180000, soya 40
  // x 0.48 = 19.2 gives 192000 even with Usar 0.
  dm.CalculaCostoMezcla(m, ids.precio);
  EXPECT_EQ(Item(m, ids.maiz), "600000|NULL|1|180000");
  EXPECT_EQ(Item(m, ids.soya), "400000|NULL|0|192000");
  // Trigo has no price row left, so its cost is NULL, not 0.
  EXPECT_EQ(Item(m, ids.trigo), "100000|NULL|1|NULL");
  // A price row without a value counts as price 0.
  dm.Db().Execute("UPDATE Vals SET Valor = NULL WHERE IdI = ? AND IdN = ?", ids.maiz, ids.precio);
  // A NULL Valor on an existing price row costs as 0, unlike a missing row, which leaves NULL.
  dm.CalculaCostoMezcla(m, ids.precio);
  EXPECT_EQ(Item(m, ids.maiz), "600000|NULL|1|0");
}

TEST_F(MixesTest, ContentIsTheShareWeightedSumOfTheUsedItems) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(40));
  dm.NuevaMI(m, ids.trigo, ids.precio, Amount(10));
  // Perc is written straight into the table, because NuevaMI leaves it NULL and the content is
  // weighted by these shares.
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(60), m, ids.maiz);
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(40), m, ids.soya);
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(50), m, ids.trigo);
  // Unticking trigo drops its 50 % share from the sum, so only maiz and soya count.
  dm.SeleccionarMI(m, ids.trigo);
  // 8.5 x 60 / 100 + 46 x 40 / 100 = 5.1 + 18.4
  EXPECT_EQ(dm.CalculaCNMezcla(m, ids.proteina), Amount(23.5));
  dm.NuevoNutriente("Lisina", "%", 0);
  // A nutrient with no values for the items gives the default Currency, and so does a mix id with
  // no items.
  EXPECT_EQ(dm.CalculaCNMezcla(m, dm.GetIdNutriente("Lisina")), Currency());
  EXPECT_EQ(dm.CalculaCNMezcla(9999, ids.proteina), Currency());
  // One rounding at the end, halves to even: 0.0001 x 50 / 100 = 0.00005 -> 0,
  // 0.0003 x 50 / 100 = 0.00015 -> 0.0002.
  dm.SeleccionarMI(m, ids.maiz);
  dm.SeleccionarMI(m, ids.soya);
  // SeleccionarMI flips Usar, so these three calls leave only trigo used: maiz and soya go from 1
  // to 0, trigo from 0 to 1.
  dm.SeleccionarMI(m, ids.trigo);
  dm.CambiarValor(ids.trigo, ids.grasa, Amount(0.0001));
  EXPECT_EQ(dm.CalculaCNMezcla(m, ids.grasa), Currency());
  dm.CambiarValor(ids.trigo, ids.grasa, Amount(0.0003));
  // FromRaw(2) is 0.0002 at four decimals.
  EXPECT_EQ(dm.CalculaCNMezcla(m, ids.grasa), Currency::FromRaw(2));
}

TEST_F(MixesTest, ScalingToATotalMovesOnlyTheUsedItems) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  for (std::int32_t i : {ids.maiz, ids.soya, ids.trigo}) dm.NuevaMI(m, i, ids.precio, Amount(1));
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(60), m, ids.maiz);
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(40), m, ids.soya);
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?", Amount(25), m, ids.trigo);
  dm.SeleccionarMI(m, ids.trigo);
  // Each used item's Valor becomes Perc x total / 100: maiz 60 x 10 = 600, soya 40 x 10 = 400;
  // trigo, unticked, keeps its quantity 1.
  dm.LlevarATotal(m, Amount(1000));
  EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), Amount(600).Raw());
  EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.soya}), Amount(400).Raw());
  EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.trigo}), Amount(1).Raw());
  // Total / 100 is an amount first: 12.3456 / 100 = 0.123456 -> 0.1235.
  dm.LlevarATotal(m, Amount(12.3456));
  // 60 x 0.1235 = 7.41, so the quotient's rounding shows in the result; unrounded, 60 x 0.123456
  // would give 7.40736.
  EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), Amount(7.41).Raw());
}

// An item that has a quantity keeps one: a scale that would round it to 0
// is refused before writing, naming it with its quantity and share.
TEST_F(MixesTest, ScalingToATotalNeverEmptiesAnItemThatHasAQuantity) {
  // Each case builds its own mix, derives Perc from the quantities and then scales; said lists
  // fragments that must each appear in the refusal message.
  struct Case {
    const char* what;
    double maiz, soya, trigo, total;
    std::vector<std::string> said;  // empty: scaled
  };
  const Case cases[] = {
      // Shares 99.99995 -> 100.0000 (halves to even above the half), 0.00003 and 0.00002 -> 0.0000.
      {"a tiny item beside a huge one", 1e7, 3, 2, 1000,
       {"Llevar a un nuevo total: con un total de 1000.0000 quedarían sin cantidad «Soya» (cantidad 3.0000; 0.0000 %) "
        "y «Trigo» (cantidad 2.0000; 0.0000 %): su parte de ese total no llega a 0.0001.",
        "elimine esos insumos: con un porcentaje de 0.0000 % ningún total da cantidad."}},
      // Total / 100 = 0.0001; trigo 0.4 % of that is 0.00004.
      {"a total too small for one share", 596, 400, 4, 0.01,
       {"quedaría sin cantidad «Trigo» (cantidad 4.0000; 0.4000 %):", "Escriba un total mayor",
        "elimine ese insumo."}},
      {"a total of 0", 600, 400, 1, 0,
       {"con un total de 0.0000 quedarían sin cantidad «Maíz» (cantidad 600.0000; 59.9401 %), «Soya» (cantidad "
        "400.0000; 39.9600 %) y «Trigo» (cantidad 1.0000; 0.0999 %):"}},
      {"the smallest share at a total that keeps it", 596, 400, 4, 1, {}},
      // An item without a quantity has nothing to lose.
      {"an item of quantity 0", 600, 400, 0, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t m = dm.NuevaMezcla("Escala", ids.grupo);
    dm.NuevaMI(m, ids.maiz, ids.precio, Amount(c.maiz));
    dm.NuevaMI(m, ids.soya, ids.precio, Amount(c.soya));
    dm.NuevaMI(m, ids.trigo, ids.precio, Amount(c.trigo));
    // Perc comes from the quantities' sum: 600, 400 and 1 out of 1001 give 59.9401, 39.9600 and
    // 0.0999, the shares the "total of 0" message quotes.
    PorcentajesMezcla(dm, m, TotalesMezcla(dm, m).Suma);
    const TableSnapshot before = Snapshot();
    try {
      dm.LlevarATotal(m, Amount(c.total));
      EXPECT_TRUE(c.said.empty()) << "not refused";
    } catch (const TMixRangeError& e) {
      EXPECT_FALSE(c.said.empty()) << e.what();
      // Each fragment is searched for on its own, so a case names only the parts of the message it
      // checks.
      for (const std::string& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
      // A refusal must leave every table as it was.
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    // Otherwise each quantity is its share of the total.
    for (std::int32_t i : {ids.maiz, ids.soya, ids.trigo}) {
      const auto perc = Scalar("SELECT Perc FROM MIns WHERE IdM = ? AND IdI = ?", {m, i});
      ASSERT_TRUE(perc.has_value());
      // All three items are ticked, so each is scaled to Perc x (total / 100); with total 1,
      // trigo's 0.4 x 0.01 = 0.004 stays above 0.0001.
      EXPECT_EQ(Scalar("SELECT Valor FROM MIns WHERE IdM = ? AND IdI = ?", {m, i}),
                (Currency::FromRaw(*perc) * (Amount(c.total) / Currency::FromInt(100))).Raw());
    }
  }
}

// Quantities another program left adding up to 0 keep the shares of an
// earlier total: scaling them would write figures of no mix.
TEST_F(MixesTest, QuantitiesThatAddUpToNothingAreNotScaled) {
  const std::int32_t m = dm.NuevaMezcla("Escala", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(40));
  PorcentajesMezcla(dm, m, TotalesMezcla(dm, m).Suma);
  // Setting soya to -60 makes the quantities add up to 0, while Perc still holds the 60 and 40
  // derived before.
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI = ?", Amount(-60), m, ids.soya);
  const TableSnapshot before = Snapshot();
  try {
    dm.LlevarATotal(m, Amount(1000));
    // Reaching here means LlevarATotal returned instead of throwing.
    ADD_FAILURE() << "scaled";
  } catch (const TMixRangeError& e) {
    EXPECT_NE(std::string(e.what()).find("Llevar a un nuevo total: la mezcla no tiene cantidades"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MixesTest, TickingTwiceRestoresTheItem) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(1));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(1));
  // Soya's Usar is forced to NULL to check how SeleccionarMI treats a missing flag.
  dm.Db().Execute("UPDATE MIns SET Usar = NULL WHERE IdM = ? AND IdI = ?", m, ids.soya);
  dm.SeleccionarMI(m, ids.maiz);
  // SeleccionarMI flips Usar: 1 becomes 0, and a second call brings it back to 1.
  EXPECT_EQ(Scalar("SELECT Usar FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), 0);
  dm.SeleccionarMI(m, ids.maiz);
  EXPECT_EQ(Scalar("SELECT Usar FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), 1);
  dm.SeleccionarMI(m, ids.soya);  // NULL counts as not used
  EXPECT_EQ(Scalar("SELECT Usar FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.soya}), 1);
  // EliminarMI removes the item's row entirely.
  dm.EliminarMI(m, ids.soya);
  EXPECT_EQ(Item(m, ids.soya), "none");
}

TEST_F(MixesTest, ContentRowsForTheTickedNutrientsOfTheGroup) {
  const std::int32_t m = dm.NuevaMezcla("Nueva mezcla", ids.grupo);
  // Every nutrient of the group is unticked first, then CambiarEN ticks exactly three, so each
  // call to AddNutsATabla adds three rows.
  dm.SelectAllGroupNut(ids.grupo, false);
  for (std::int32_t n : {ids.proteina, ids.grasa, ids.fibra}) dm.CambiarEN(ids.grupo, n);
  dm.EnsureMixContentTable();
  dm.EnsureMixContentTable();  // a second call finds the table there
  dm.AddNutsATabla(m, ids.grupo);
  // Rows are also written for m + 1, which no call here creates as a mix, so DET ends with 3 + 3 =
  // 6 rows.
  dm.AddNutsATabla(m + 1, ids.grupo);
  // Each row carries the nutrient's name and unit, with Valor still NULL.
  EXPECT_EQ(Rows("SELECT IdN, Nombre, Unidad, Valor FROM DET WHERE IdM = ? ORDER BY IdN", {m}),
            (std::vector<std::string>{std::to_string(ids.proteina) + "|Proteína|%|NULL",
                                      std::to_string(ids.grasa) + "|Grasa|%|NULL",
                                      std::to_string(ids.fibra) + "|Fibra|%|NULL"}));
  EXPECT_EQ(Count("DET"), 6);
  // The table lives beside the working tables, not in the file.
  EXPECT_EQ(Count("main.sqlite_master WHERE name = 'DET'"), 0);
}

TEST_F(MixesTest, CopyKeepsItemsAndTheirUseAndDeleteRemovesThem) {
  const std::int32_t m = dm.NuevaMezcla("Original", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(3));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(4));
  dm.SeleccionarMI(m, ids.soya);
  // Red and Perc are set on the original to see which ones the copy keeps.
  dm.Db().Execute("UPDATE MIns SET Red = 2, Perc = 10 WHERE IdM = ?", m);
  const std::int32_t copy = dm.CopiarMezcla(m);
  // The group, Fecha and Valor of the mix row carry over, and the name gains " copia".
  EXPECT_EQ(Rows("SELECT IdG, Fecha, Valor FROM Mezclas WHERE Id = ?", {copy}),
            Rows("SELECT IdG, Fecha, Valor FROM Mezclas WHERE Id = ?", {m}));
  EXPECT_EQ(Rows("SELECT Nombre FROM Mezclas WHERE Id = ?", {copy}), std::vector<std::string>{"Original copia"});
  // Item compares Valor, Perc, Usar and Costo, so soya's unticked state and Perc 10 reach the
  // copy; Red does not, as the next check shows.
  for (std::int32_t i : {ids.maiz, ids.soya}) EXPECT_EQ(Item(copy, i), Item(m, i));
  EXPECT_EQ(Count("MIns WHERE IdM = ? AND Red IS NULL", {copy}), 2);

  // Deleting the original removes its items but leaves the copy's two.
  dm.EliminaMezcla(m);
  EXPECT_EQ(Count("Mezclas WHERE Id = ?", {m}), 0);
  EXPECT_EQ(Count("MIns WHERE IdM = ?", {m}), 0);
  EXPECT_EQ(Count("MIns WHERE IdM = ?", {copy}), 2);
  // Copying a mix id that no longer exists throws DatabaseError.
  EXPECT_THROW(dm.CopiarMezcla(m), db::DatabaseError);
}

}  // namespace
}  // namespace vorl::dbtest
