// The groups window's row operations: a new group with full catalogues, an
// edited group, a deleted group with everything it held, a renamed working
// copy; bad input and failures leave the file as it was.
#include <gtest/gtest.h>

#include "catalogue_rows.h"
#include "group_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

class GroupRowsTest : public SampleKfxTest {};

TEST_F(GroupRowsTest, NewGroupListsEveryIngredientAndNutrientTicked) {
  const std::int32_t g = InsertarGrupo(dm, "Ponedoras", ids.precio);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {g}), ids.precio);
  EXPECT_EQ(Count("EI WHERE IdG = ? AND Used = 1", {g}), Count("Ins"));
  EXPECT_EQ(Count("EN WHERE IdG = ? AND Used = 1", {g}), Count("Nut"));
  // Without a price nutrient the column stays empty.
  const std::int32_t h = InsertarGrupo(dm, "Cerdos", std::nullopt);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {h}), std::nullopt);
}

TEST_F(GroupRowsTest, BadNamesAndMissingRowsChangeNothing) {
  const TableSnapshot before = Snapshot();
  for (const std::string& name : {std::string(), std::string("   "), std::string(26, 'x')}) {
    SCOPED_TRACE("[" + name + "]");
    EXPECT_THROW(InsertarGrupo(dm, name, ids.precio), db::DatabaseError);
    EXPECT_THROW(EditarGrupo(dm, ids.grupo, name, ids.precio), db::DatabaseError);
  }
  EXPECT_THROW(EditarGrupo(dm, 9999, "Nadie", ids.precio), db::DatabaseError);
  EXPECT_THROW(RenombrarFormulaTemporal(dm, 9999, "Nadie"), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

// Another price nutrient is a new price for every item of every mix of the
// group: a price no mix can cost is refused before anything is written,
// naming the mix, the ingredient, its price and the largest price it takes;
// that largest price is taken. The group's other fields never mind.
TEST_F(GroupRowsTest, APriceNutrientAMixOfTheGroupCannotCostIsRefused) {
  const std::int32_t m = dm.NuevaMezcla("Engorde", ids.grupo);
  dm.NuevaMI(m, ids.maiz, ids.precio, Amount(10));
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(1000));
  const std::int32_t other = dm.NuevoNutriente("Precio B", "$", 1);
  dm.AddValor(ids.maiz, other, Amount(0.3));
  dm.AddValor(ids.soya, other, Currency::FromInt(2000000000000));
  const TableSnapshot before = Snapshot();
  try {
    EditarGrupo(dm, ids.grupo, "Aves", other);
    ADD_FAILURE() << "accepted";
  } catch (const db::DatabaseError& e) {
    // Maíz costs 3: soya may cost up to the largest amount less 3.
    EXPECT_STREQ(e.what(),
                 "Cambiar el ítem precio del grupo «Aves» (mezcla «Engorde»): el precio 2000000000000.0000 de "
                 "«Soya» dejaría la mezcla sin poder calcularse (un costo, la suma o el costo total no caben en un "
                 "importe). El mayor valor permitido es 922337203685.4745. Elija otro ítem precio para el grupo, o "
                 "corrija ese precio en la ventana de insumos.");
  }
  EXPECT_EQ(Snapshot(), before);

  dm.CambiarValor(ids.soya, other, Currency::FromRaw(9223372036854746));
  EXPECT_THROW(EditarGrupo(dm, ids.grupo, "Aves", other), db::DatabaseError);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {ids.grupo}), ids.precio);
  dm.CambiarValor(ids.soya, other, Currency::FromRaw(9223372036854745));
  EditarGrupo(dm, ids.grupo, "Aves", other);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {ids.grupo}), other);
}

// Two mixes of the group cannot cost the ingredient's new price: the one
// named first takes more of it than the other. The refusal names the first
// mix and the largest price both take, so that the price typed back lets
// the change through at once, not after a second refusal for the other mix.
TEST_F(GroupRowsTest, ARefusedPriceNutrientNamesThePriceEveryMixOfTheGroupTakes) {
  const std::int32_t engorde = dm.NuevaMezcla("Engorde", ids.grupo);
  dm.NuevaMI(engorde, ids.maiz, ids.precio, Amount(10));
  dm.NuevaMI(engorde, ids.soya, ids.precio, Amount(1000));
  const std::int32_t final = dm.NuevaMezcla("Final", ids.grupo);
  dm.NuevaMI(final, ids.soya, ids.precio, Amount(2000));
  // A mix that another price breaks whatever soya costs is named on its own.
  const std::int32_t pesada = dm.NuevaMezcla("Pesada", ids.grupo);
  dm.NuevaMI(pesada, ids.soya, ids.precio, Amount(1));
  dm.NuevaMI(pesada, ids.trigo, ids.precio, Amount(1000));
  const std::int32_t other = dm.NuevoNutriente("Precio B", "$", 1);
  dm.AddValor(ids.maiz, other, Amount(0.3));
  dm.AddValor(ids.soya, other, Currency::FromInt(2000000000000));
  dm.AddValor(ids.trigo, other, Currency::FromInt(1000000000000));
  const TableSnapshot before = Snapshot();
  try {
    EditarGrupo(dm, ids.grupo, "Aves", other);
    ADD_FAILURE() << "accepted";
  } catch (const db::DatabaseError& e) {
    // 2000 x 461168601842.7387 is the largest cost below the largest amount.
    EXPECT_STREQ(e.what(),
                 "Cambiar el ítem precio del grupo «Aves» (mezcla «Engorde»): el precio 2000000000000.0000 de "
                 "«Soya» dejaría la mezcla sin poder calcularse (un costo, la suma o el costo total no caben en un "
                 "importe). El mayor valor permitido es 461168601842.7387. Elija otro ítem precio para el grupo, o "
                 "corrija ese precio en la ventana de insumos.");
  }
  EXPECT_EQ(Snapshot(), before);

  // One more ten-thousandth is refused for the second mix; the value named is
  // taken by both, and the third mix is named next, for its own ingredient.
  dm.CambiarValor(ids.soya, other, Currency::FromRaw(4611686018427388));
  EXPECT_THROW(EditarGrupo(dm, ids.grupo, "Aves", other), db::DatabaseError);
  dm.CambiarValor(ids.soya, other, Currency::FromRaw(4611686018427387));
  try {
    EditarGrupo(dm, ids.grupo, "Aves", other);
    ADD_FAILURE() << "accepted";
  } catch (const db::DatabaseError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cambiar el ítem precio del grupo «Aves» (mezcla «Pesada»): el precio "
                                          "1000000000000.0000 de «Trigo»",
                                          0),
              0u)
        << e.what();
  }
  dm.EliminaMezcla(pesada);
  EditarGrupo(dm, ids.grupo, "Aves", other);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {ids.grupo}), other);
}

// A mix that another tool left impossible to cost under the group's price
// is no worse under another price it cannot cost either: the group's price
// and name still change, so that the user can move on and correct it.
TEST_F(GroupRowsTest, AMixAlreadyImpossibleToCostDoesNotHoldTheGroupBack) {
  const std::int32_t m = dm.NuevaMezcla("Engorde", ids.grupo);
  dm.NuevaMI(m, ids.soya, ids.precio, Amount(1000));
  const std::int32_t other = dm.NuevoNutriente("Precio B", "$", 1);
  dm.AddValor(ids.soya, other, Currency::FromInt(1000000000000));
  dm.Db().Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Currency::FromInt(2000000000000), ids.soya,
                  ids.precio);
  EditarGrupo(dm, ids.grupo, "Aves", other);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {ids.grupo}), other);
}

TEST_F(GroupRowsTest, APriceThatIsNoPriceNutrientIsRefused) {
  const std::int32_t deleted = dm.NuevoNutriente("Precio B", "$", 1);
  EliminarNutriente(dm, deleted);
  const std::int32_t second = dm.NuevoNutriente("Precio C", "$", 1);
  const TableSnapshot before = Snapshot();
  for (std::int32_t price : {deleted, ids.proteina, ids.materiaSeca, 0, -1}) {
    SCOPED_TRACE(price);
    EXPECT_THROW(InsertarGrupo(dm, "Cerdos", price), db::DatabaseError);
    try {
      EditarGrupo(dm, ids.grupo, "Aves", price);
      ADD_FAILURE() << "accepted";
    } catch (const db::DatabaseError& e) {
      EXPECT_STREQ(e.what(),
                   "El ítem precio elegido para el grupo ya no existe o no es de tipo Precio. Elija otro en «Ítem "
                   "Precio».");
    }
  }
  EXPECT_EQ(Snapshot(), before);
  // Any price nutrient, or none, is taken.
  EditarGrupo(dm, ids.grupo, "Aves", second);
  EXPECT_EQ(Scalar("SELECT Precio FROM Grupos WHERE Id = ?", {ids.grupo}), second);
  EXPECT_GT(InsertarGrupo(dm, "Cerdos", second), 0);
}

TEST_F(GroupRowsTest, TheGroupOfAStoredFormula) {
  EXPECT_EQ(GrupoDeFormula(dm, ids.formula), ids.grupo);
  const std::int32_t other = AddGroup("Cerdos");
  dm.CambiarGrupo(ids.formula, other, 1);
  EXPECT_EQ(GrupoDeFormula(dm, ids.formula), other);
  EXPECT_EQ(GrupoDeFormula(dm, 9999), std::nullopt);
}

TEST_F(GroupRowsTest, EditAndDelete) {
  EditarGrupo(dm, ids.grupo, "Aves", std::nullopt);
  EXPECT_EQ(Rows("SELECT Nombre, Precio FROM Grupos WHERE Id = ?", {ids.grupo}),
            std::vector<std::string>{"Aves|NULL"});
  const std::int32_t other = AddGroup("Cerdos");
  EliminarGrupo(dm, ids.grupo);
  EXPECT_EQ(Count("Grupos WHERE Id = ?", {ids.grupo}), 0);
  EXPECT_EQ(Count("Formulas WHERE IdG = ?", {ids.grupo}), 0);
  EXPECT_EQ(Count("RIns WHERE IdF = ?", {ids.formula}), 0);
  EXPECT_EQ(Count("EI WHERE IdG = ?", {ids.grupo}), 0);
  EXPECT_EQ(Count("EI WHERE IdG = ?", {other}), Count("Ins"));
}

TEST_F(GroupRowsTest, RenameWorkingCopy) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  RenombrarFormulaTemporal(dm, t, "Nombre nuevo");
  EXPECT_EQ(Rows("SELECT Nombre FROM temp.TF WHERE Id = ?", {t}), std::vector<std::string>{"Nombre nuevo"});
  EXPECT_THROW(RenombrarFormulaTemporal(dm, t, " "), db::DatabaseError);
  EXPECT_THROW(RenombrarFormulaTemporal(dm, t, std::string(41, 'y')), db::DatabaseError);
  EXPECT_EQ(Rows("SELECT Nombre FROM temp.TF WHERE Id = ?", {t}), std::vector<std::string>{"Nombre nuevo"});
}

}  // namespace
}  // namespace vorl::dbtest
