// A mix as its window reads and edits it: totals of the used items, exact
// shares, and the mix row's name and stamp.
#include <gtest/gtest.h>

#include "database_error.h"
#include "fixed_clock.h"
#include "mix_limits.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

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
  SellarMezcla(dm, m, fixtures::FixedClock(), Amount(384.98));
  const auto row = LeerMezcla(dm, m);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->Nombre, "Después");
  EXPECT_EQ(row->IdG, ids.grupo);
  EXPECT_EQ(row->Fecha, "2026-03-09 14:30:05");
  EXPECT_EQ(row->Valor, Amount(384.98));
  EXPECT_THROW(RenombrarMezcla(dm, m, "  "), db::DatabaseError);
  dm.EliminaMezcla(m);
  EXPECT_FALSE(LeerMezcla(dm, m).has_value());
  EXPECT_THROW(RenombrarMezcla(dm, m, "Otra"), db::DatabaseError);
  EXPECT_THROW(SellarMezcla(dm, m, fixtures::FixedClock(), Currency()), db::DatabaseError);
}

}  // namespace
}  // namespace vorl::dbtest
