// Quantities, prices and totals of a mix at and past the largest values its
// recompute can hold: each command refuses past the limit before writing,
// naming what was being done, the item and the largest value allowed; at
// that value it writes and the mix recomputes in full. A mix stored past the
// limits by another tool still recomputes what it can and says what not.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "catalogue_rows.h"
#include "decimal_separator.h"
#include "helpers.h"
#include "mix_limits.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

const Currency kMax = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());

class MixLimitsTest : public SampleKfxTest {
protected:
  // Maíz 10 and soya 5 used, trigo 2 not used; its content table filled.
  std::int32_t Mix() {
    const std::int32_t m = dm.NuevaMezcla("Límites", ids.grupo);
    dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
    dm.NuevaMI(m, ids.soya, ids.precio, Amount(5));
    dm.NuevaMI(m, ids.trigo, ids.precio, Amount(2));
    dm.SeleccionarMI(m, ids.trigo);
    dm.AddNutsATabla(m, ids.grupo);
    Recompute(m);
    return m;
  }
  // The window's recompute; every part computed.
  void Recompute(std::int32_t m) {
    const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
    EXPECT_TRUE(totals.SumaOk && totals.CostoOk) << totals.Problema;
    EXPECT_EQ(totals.Problema, "");
    EXPECT_EQ(PorcentajesMezcla(dm, m, totals.Suma), "");
    EXPECT_EQ(ContenidosMezcla(dm, m), "");
    EXPECT_EQ(Count("temp.DET WHERE IdM = ? AND Valor IS NULL", {m}), 0);
  }
};

// The largest value a refusal names.
std::optional<Currency> LargestIn(const std::string& message) {
  const std::string marker = "El mayor valor permitido es ";
  const auto at = message.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::string text = message.substr(at + marker.size());
  text = text.substr(0, text.find(' '));
  if (!text.empty() && text.back() == '.') text.pop_back();
  return Currency::Parse(text);
}

TEST_F(MixLimitsTest, EachCommandRefusesPastTheLimitAndWritesAtIt) {
  const std::int32_t sorgo = dm.NuevoInsumo("Sorgo");
  dm.AddValor(sorgo, ids.precio, Amount(0.25));
  struct Case {
    const char* what;
    std::function<void(std::int32_t m)> setup;
    std::function<void(std::int32_t m, Currency v)> act;
    Currency past;
    std::vector<const char*> said;
  };
  const Case cases[] = {
      {"a new item whose quantity the total cannot hold", nullptr,
       [&](std::int32_t m, Currency v) { dm.NuevaMI(m, sorgo, ids.precio, v); }, kMax,
       {"Agregar insumo: ", "«Sorgo»"}},
      {"a quantity the total cannot hold", nullptr,
       [&](std::int32_t m, Currency v) { dm.EditarMI(m, ids.maiz, v, Amount(0.25)); }, kMax,
       {"Editar la cantidad: ", "«Maíz»"}},
      {"a quantity whose cost no amount holds", nullptr,
       [&](std::int32_t m, Currency v) { dm.EditarMI(m, ids.maiz, v, Amount(1e6)); }, Amount(1e9),
       {"Editar la cantidad: ", "«Maíz»"}},
      {"an item not used is costed too",
       [&](std::int32_t) { dm.CambiarValor(ids.trigo, ids.precio, Amount(1e6)); },
       [&](std::int32_t m, Currency v) { dm.EditarMI(m, ids.trigo, v, Amount(1e6)); }, Amount(1e9),
       {"Editar la cantidad: ", "«Trigo»"}},
      {"a pasted line", nullptr,
       [&](std::int32_t m, Currency v) { PegarEnMezcla(dm, m, ids.precio, {{"Soya", Amount(1), 2}, {"Soya", v, 3}}); },
       kMax, {"Pegar, línea 3: ", "«Soya»"}},
      {"a pasted line of an ingredient the mix lacks", nullptr,
       [&](std::int32_t m, Currency v) { PegarEnMezcla(dm, m, ids.precio, {{"Sorgo", v, 4}}); }, kMax,
       {"Pegar, línea 4: ", "«Sorgo»"}},
      {"a price the cost cannot hold", nullptr,
       [&](std::int32_t m, Currency v) { PrecioItemMezcla(dm, m, ids.maiz, ids.precio, Amount(10), v); }, kMax,
       {"Editar precio (mezcla «Límites»): ", "el precio", "«Maíz»"}},
      {"a price pasted into the catalogue", nullptr,
       [&](std::int32_t, Currency v) { AddorChgValores(dm, std::vector<TValueWrite>{{ids.soya, ids.precio, v}}); },
       kMax, {"Guardar el valor (mezcla «Límites»): ", "el precio", "«Soya»"}},
      {"a price typed in the catalogue", nullptr,
       [&](std::int32_t, Currency v) { dm.AddorChgValor(ids.soya, ids.precio, v); }, kMax,
       {"Guardar el valor (mezcla «Límites»): ", "«Soya»"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t m = Mix();
    if (c.setup) c.setup(m);
    const TableSnapshot before = Snapshot();
    std::string message;
    try {
      c.act(m, c.past);
    } catch (const TMixRangeError& e) {
      message = e.what();
    }
    EXPECT_EQ(Snapshot(), before);
    for (const char* piece : c.said) EXPECT_NE(message.find(piece), std::string::npos) << message;
    EXPECT_NE(message.find(c.past.ToString()), std::string::npos) << message;
    const std::optional<Currency> largest = LargestIn(message);
    ASSERT_TRUE(largest.has_value()) << message;
    // One step past the largest is refused too; the largest itself is written
    // and the mix recomputes in full.
    EXPECT_THROW(c.act(m, Currency::FromRaw(largest->Raw() + 1)), TMixRangeError);
    EXPECT_EQ(Snapshot(), before);
    c.act(m, *largest);
    Recompute(m);
    dm.EliminaMezcla(m);
    dm.CambiarValor(ids.maiz, ids.precio, Amount(0.25));
    dm.CambiarValor(ids.soya, ids.precio, Amount(0.48));
    dm.CambiarValor(ids.trigo, ids.precio, Amount(0.3));
  }
}

// Prices pasted together are checked together: each alone leaves the mix's
// total cost within an amount (maíz 10 x 7e13, soya 5 x 7e13), both do not.
TEST_F(MixLimitsTest, PricesPastedTogetherAreCheckedTogether) {
  const std::int32_t m = Mix();
  const Currency price = Currency::FromInt(70000000000000);
  const TableSnapshot before = Snapshot();
  try {
    AddorChgValores(dm, std::vector<TValueWrite>{{ids.maiz, ids.precio, price}, {ids.soya, ids.precio, price}});
    ADD_FAILURE() << "not refused";
  } catch (const TMixRangeError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Guardar el valor (mezcla «Límites»): "), std::string::npos) << message;
    EXPECT_NE(message.find("«Soya»"), std::string::npos) << message;
  }
  EXPECT_EQ(Snapshot(), before);
  AddorChgValores(dm, std::vector<TValueWrite>{{ids.maiz, ids.precio, price}});
  Recompute(m);
}

// A price refused by several mixes names the largest price every one of
// them takes, with the user's decimal separator, so that typed back it is
// taken; a price below 0 is told the range every mix takes.
TEST_F(MixLimitsTest, APriceRefusedBySeveralMixesNamesWhatEveryMixTakes) {
  testing::TSeparatorScope comma(',');
  // The first mix takes ten times the price the second takes.
  const std::int32_t small = dm.NuevaMezcla("Pequeña", ids.grupo);
  dm.NuevaMI(small, ids.maiz, ids.precio, Amount(100));
  const std::int32_t large = dm.NuevaMezcla("Grande", ids.grupo);
  dm.NuevaMI(large, ids.maiz, ids.precio, Amount(1000));
  struct Case {
    Currency price;
    std::string said;
  };
  const std::string refused = "Guardar el valor (mezcla «Pequeña»): el precio ";
  const std::string tail =
      " de «Maíz» dejaría la mezcla sin poder calcularse (un costo, la suma o el costo total no caben en un importe). ";
  // Maíz alone in a mix of 1000: the cost is the price times 1000.
  const Currency largest = Currency::FromRaw(kMax.Raw() / 1000);
  const Currency smallest = Currency::FromRaw(std::numeric_limits<std::int64_t>::min() / 1000);
  const Case cases[] = {
      {Currency::FromInt(100000000000000), refused + "100000000000000,0000" + tail +
                                               "El mayor valor permitido es " + largest.ToString(',') + "."},
      {Currency::FromInt(-100000000000000), refused + "-100000000000000,0000" + tail +
                                                "Los valores permitidos van de " + smallest.ToString(',') + " a " +
                                                largest.ToString(',') + "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const TableSnapshot before = Snapshot();
    try {
      dm.AddorChgValor(ids.maiz, ids.precio, c.price);
      ADD_FAILURE() << "not refused";
    } catch (const TMixRangeError& e) {
      EXPECT_EQ(std::string(e.what()), c.said);
    }
    EXPECT_EQ(Snapshot(), before);
  }
  // The bounds named are taken by both mixes; one step past them is not.
  for (const Currency bound : {largest, smallest}) {
    SCOPED_TRACE(bound.ToString());
    const Currency past = Currency::FromRaw(bound.Raw() + (bound.Raw() > 0 ? 1 : -1));
    EXPECT_THROW(dm.AddorChgValor(ids.maiz, ids.precio, past), TMixRangeError);
    dm.AddorChgValor(ids.maiz, ids.precio, bound);
    EXPECT_EQ(dm.GetValor(ids.maiz, ids.precio), bound);
  }
}

TEST_F(MixLimitsTest, TickingAnItemTheTotalCannotHoldIsRefused) {
  const std::int32_t m = Mix();
  dm.EditarMI(m, ids.trigo, Currency::FromRaw(kMax.Raw() - 10 * Currency::Scale), Amount(0.3));
  const TableSnapshot before = Snapshot();
  try {
    dm.SeleccionarMI(m, ids.trigo);
    ADD_FAILURE() << "not refused";
  } catch (const TMixRangeError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Usar el insumo: "), std::string::npos) << message;
    EXPECT_NE(message.find("«Trigo»"), std::string::npos) << message;
    EXPECT_EQ(LargestIn(message), Currency::FromRaw(kMax.Raw() - 15 * Currency::Scale)) << message;
  }
  EXPECT_EQ(Snapshot(), before);
  // Unticking is always allowed.
  dm.SeleccionarMI(m, ids.maiz);
  dm.SeleccionarMI(m, ids.trigo);
  Recompute(m);
}

TEST_F(MixLimitsTest, ScalingToATotalTheCostsCannotHoldIsRefused) {
  const std::int32_t m = Mix();
  dm.CambiarValor(ids.maiz, ids.precio, Amount(1000));
  dm.CalculaCostoMezcla(m, ids.precio);
  const TableSnapshot before = Snapshot();
  std::string message;
  try {
    LlevarMezclaATotal(dm, m, ids.precio, Amount(1e13));
  } catch (const TMixRangeError& e) {
    message = e.what();
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_NE(message.find("Llevar a un nuevo total: el total 10000000000000.0000"), std::string::npos) << message;
  const std::optional<Currency> largest = LargestIn(message);
  ASSERT_TRUE(largest.has_value()) << message;
  EXPECT_THROW(LlevarMezclaATotal(dm, m, ids.precio, Currency::FromRaw(largest->Raw() + 1)), TMixRangeError);
  LlevarMezclaATotal(dm, m, ids.precio, *largest);
  Recompute(m);
}

TEST_F(MixLimitsTest, SharesAndContentsOfLargeQuantitiesAreExact) {
  // Quantity x 100 is past an amount's range; the share is not.
  const std::int32_t m = dm.NuevaMezcla("Grande", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(3e12));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(1e12));
  dm.AddNutsATabla(m, ids.grupo);
  Recompute(m);
  EXPECT_EQ(Scalar("SELECT Perc FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.maiz}), Amount(75).Raw());
  // 8.5 x 75 + 46 x 25, over 100.
  EXPECT_EQ(Scalar("SELECT Valor FROM temp.DET WHERE IdM = ? AND IdN = ?", {m, ids.proteina}), Amount(17.875).Raw());
  EXPECT_EQ(dm.CalculaCNMezcla(m, ids.proteina), Amount(17.875));
}

TEST_F(MixLimitsTest, AMixStoredPastTheLimitsRecomputesWhatItCanAndSaysWhatNot) {
  const std::int32_t m = Mix();
  // Written by another tool: two quantities no total holds, and a price
  // whose cost no amount holds.
  dm.Db().Execute("UPDATE MIns SET Valor = ? WHERE IdM = ? AND IdI IN (?, ?)", Amount(9e14), m, ids.maiz, ids.soya);
  dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Amount(9e14), ids.trigo, ids.precio);
  dm.CalculaCostoMezcla(m, ids.precio);
  EXPECT_EQ(Scalar("SELECT Costo FROM MIns WHERE IdM = ? AND IdI = ?", {m, ids.trigo}), std::nullopt);
  const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
  EXPECT_FALSE(totals.SumaOk);
  EXPECT_NE(totals.Problema.find("La suma de las cantidades no cabe"), std::string::npos) << totals.Problema;
  PorcentajesMezcla(dm, m, std::nullopt);
  EXPECT_EQ(Count("MIns WHERE IdM = ? AND Usar = 1 AND Perc IS NOT NULL", {m}), 0);
  EXPECT_NE(ContenidosMezcla(dm, m).find("falte el porcentaje"), std::string::npos);
  EXPECT_EQ(Count("temp.DET WHERE IdM = ? AND Valor IS NOT NULL", {m}), 0);
  // The unused item's cost is named once it is used again... after the
  // quantities are corrected, which the guards allow.
  dm.EditarMI(m, ids.maiz, Amount(10), Amount(0.25));
  dm.EditarMI(m, ids.soya, Amount(5), Amount(0.48));
  dm.Db().Execute("UPDATE MIns SET Usar = 1 WHERE IdM = ? AND IdI = ?", m, ids.trigo);
  const TMixTotals later = TotalesMezcla(dm, m, ids.precio);
  EXPECT_TRUE(later.SumaOk);
  EXPECT_FALSE(later.CostoOk);
  EXPECT_NE(later.Problema.find("No se puede calcular el costo de «Trigo»"), std::string::npos) << later.Problema;
  // A content no amount holds is left empty and named.
  dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdN = ?", kMax, ids.grasa);
  dm.Db().Execute("UPDATE MIns SET Perc = ? WHERE IdM = ?", Amount(60), m);
  EXPECT_NE(ContenidosMezcla(dm, m).find("No se puede calcular el contenido de «Grasa»"), std::string::npos);
  EXPECT_EQ(Scalar("SELECT Valor FROM temp.DET WHERE IdM = ? AND IdN = ?", {m, ids.grasa}), std::nullopt);
  EXPECT_NE(Scalar("SELECT Valor FROM temp.DET WHERE IdM = ? AND IdN = ?", {m, ids.proteina}), std::nullopt);
}

TEST_F(MixLimitsTest, AMixOfTotalZeroIsNotSavedAsAnIngredient) {
  const std::int32_t m = Mix();
  dm.SeleccionarMI(m, ids.maiz);
  dm.SeleccionarMI(m, ids.soya);
  const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
  ASSERT_EQ(totals.Suma, Currency());
  ContenidosMezcla(dm, m);
  // Its contents are all 0 and it has no cost per unit: an ingredient of it
  // would hold figures of nothing.
  const TableSnapshot before = Snapshot();
  try {
    GuardarMezclaComoInsumo(dm, m, "Sin total", ids.precio, totals);
    ADD_FAILURE() << "not refused";
  } catch (const db::DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Guardar como insumo: la mezcla no tiene cantidades"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MixLimitsTest, SavingAsAnIngredientRefusesWhatCouldNotBeComputed) {
  const std::int32_t m = Mix();
  const TMixTotals totals = TotalesMezcla(dm, m, ids.precio);
  dm.Db().Execute("UPDATE temp.DET SET Valor = NULL WHERE IdM = ? AND IdN = ?", m, ids.grasa);
  const TableSnapshot before = Snapshot();
  try {
    GuardarMezclaComoInsumo(dm, m, "Incompleta", ids.precio, totals);
    ADD_FAILURE() << "not refused";
  } catch (const db::DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Guardar como insumo: el contenido de «Grasa» no se pudo calcular"),
              std::string::npos)
        << e.what();
  }
  // A unit cost no amount holds: a tiny total of a costly mix, its figures
  // written with the user's separator.
  dm.Db().Execute("UPDATE temp.DET SET Valor = 0 WHERE IdM = ?", m);
  dm.Db().Execute("DELETE FROM temp.DET WHERE IdM = ? AND IdN = ?", m, ids.precio);
  try {
    testing::TSeparatorScope comma(',');
    GuardarMezclaComoInsumo(dm, m, "Cara", ids.precio, {Currency::FromRaw(1), kMax, {}});
    ADD_FAILURE() << "not refused";
  } catch (const db::DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("el costo por unidad de la mezcla (costo 922337203685477,5807 / suma "
                                         "0,0001) no cabe en un importe."),
              std::string::npos)
        << e.what();
  }
  dm.Db().Execute("UPDATE temp.DET SET Valor = NULL WHERE IdM = ? AND IdN = ?", m, ids.grasa);
  EXPECT_EQ(Count("Ins WHERE Nombre IN ('Incompleta', 'Cara')"), 0);
}

}  // namespace
}  // namespace vorl::dbtest
