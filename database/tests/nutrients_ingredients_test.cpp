// Nutrients, ingredients and the content matrix.
#include <gtest/gtest.h>

#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

using NutrientsIngredientsTest = SampleKfxTest;

TEST_F(NutrientsIngredientsTest, ValuesInsertChangeReadAndDelete) {
  const std::int32_t I = ids.maiz, N = ids.materiaSeca;
  // Deleting first means the checks start without a row, whatever the sample holds.
  dm.DelValor(I, N);
  // A missing row reads as the default Currency.
  EXPECT_EQ(dm.GetValor(I, N), Currency());
  dm.CambiarValor(I, N, Amount(5));  // no row: nothing happens
  EXPECT_EQ(Count("Vals WHERE IdI = ? AND IdN = ?", {I, N}), 0);

  // AddorChgValor inserts when the row is missing and updates it when present, so exactly one row
  // remains.
  dm.AddorChgValor(I, N, Amount(87.5));
  EXPECT_EQ(dm.GetValor(I, N), Amount(87.5));
  dm.AddorChgValor(I, N, Amount(86.1234));
  EXPECT_EQ(dm.GetValor(I, N), Amount(86.1234));
  EXPECT_EQ(Count("Vals WHERE IdI = ? AND IdN = ?", {I, N}), 1);

  // AddValor only inserts: with the row present it throws DuplicateKeyError and 86.1234 stays.
  EXPECT_THROW(dm.AddValor(I, N, Amount(1)), db::DuplicateKeyError);
  EXPECT_EQ(dm.GetValor(I, N), Amount(86.1234));
  // CambiarValor updates a row that exists.
  dm.CambiarValor(I, N, Amount(80));
  EXPECT_EQ(dm.GetValor(I, N), Amount(80));
  dm.DelValor(I, N);
  EXPECT_EQ(dm.GetValor(I, N), Currency());
}

TEST_F(NutrientsIngredientsTest, LookUpByNameKeepsWorkingAcrossReopen) {
  // The apostrophe in this name must not break the lookup below.
  dm.NuevoInsumo("Harina de O'Neill");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(dm.GetIdInsumo("Soya"), ids.soya);
    EXPECT_EQ(dm.GetIdInsumo("Soya"), ids.soya);  // the kept statement is reusable
    EXPECT_GT(dm.GetIdInsumo("Harina de O'Neill"), 0);
    // The lookup is case-sensitive: "soya" finds nothing and returns 0.
    EXPECT_EQ(dm.GetIdInsumo("soya"), 0);
    EXPECT_EQ(dm.GetIdNutriente("Fibra"), ids.fibra);
    EXPECT_EQ(dm.GetIdNutriente("Lisina"), 0);
    // Closing frees the kept statements; the next file gets new ones.
    dm.CerrarKFX();
    // The second round repeats every lookup on the reopened file.
    ASSERT_TRUE(dm.AbrirKFX(path));
  }
}

TEST_F(NutrientsIngredientsTest, NewNutrientJoinsEveryGroupOnlyWhenItIsANutrient) {
  const std::int32_t second = AddGroup("Cerdos");
  const struct {
    const char* name;
    std::int32_t tipo;
    std::int64_t memberships;
  } cases[] = {{"Lisina", 0, 2}, {"Precio 2", 1, 0}, {"MS 2", 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dm.NuevoNutriente(c.name, "g", c.tipo);
    const std::int32_t id = dm.GetIdNutriente(c.name);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Scalar("SELECT IdT FROM Nut WHERE Id = ?", {id}), c.tipo);
    EXPECT_EQ(Count("EN WHERE IdN = ? AND Used = 1", {id}), c.memberships);
  }
  // Both groups end up with the same number of EN rows.
  EXPECT_EQ(Count("EN WHERE IdG = ?", {second}), Count("EN WHERE IdG = ?", {ids.grupo}));
}

TEST_F(NutrientsIngredientsTest, NewIngredientIsListedTickedInEveryGroup) {
  AddGroup("Cerdos");
  const std::int32_t id = dm.NuevoInsumo("Sorgo");
  // A new ingredient has Red 0 and IdT 0, and a ticked EI row in each of the two groups.
  EXPECT_EQ(Rows("SELECT Nombre, Red, IdT FROM Ins WHERE Id = ?", {id}),
            std::vector<std::string>{"Sorgo|0|0"});
  EXPECT_EQ(Count("EI WHERE IdI = ? AND Used = 1", {id}), 2);
}

TEST_F(NutrientsIngredientsTest, OverlongNameIsRefusedAndChangesNothing) {
  const TableSnapshot before = Snapshot();
  // Thirty-six characters is one past the name limit; the long unit text is refused as well.
  EXPECT_THROW(dm.NuevoInsumo(std::string(36, 'x')), db::ConstraintError);
  EXPECT_THROW(dm.NuevoNutriente(std::string(36, 'x'), "%", 0), db::ConstraintError);
  EXPECT_THROW(dm.NuevoNutriente("Lisina", "unidad larga!", 0), db::ConstraintError);
  // None of the refused inserts leaves a row behind.
  EXPECT_EQ(Snapshot(), before);
  // 35 characters, some of them two bytes long, still fit.
  EXPECT_GT(dm.NuevoInsumo(std::string(30, 'x') + "ñáéíó"), 0);
}

TEST_F(NutrientsIngredientsTest, CopiedIngredientHasEveryValueAndEveryMembership) {
  AddGroup("Cerdos");
  const std::int32_t source = dm.NuevoInsumo("Premezcla");
  // Twelve new nutrients each get the value k + 0.5 for the source, so the copy must carry 12
  // value rows.
  for (int k = 0; k < 12; ++k) {
    dm.NuevoNutriente("Mineral " + std::to_string(k), "mg", 0);
    dm.AddValor(source, dm.GetIdNutriente("Mineral " + std::to_string(k)), Amount(k + 0.5));
  }
  // CambiarEI unticks the source in the first group; the copy is still ticked in both groups.
  dm.CambiarEI(ids.grupo, source);  // unticked in the first group

  const std::int32_t copy = dm.CopiarInsumo(source);
  EXPECT_NE(copy, source);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Ins WHERE Id = ? AND Nombre = 'Premezcla copia'", {copy}), 1);
  EXPECT_EQ(Count("Vals WHERE IdI = ?", {copy}), 12);
  EXPECT_EQ(Rows("SELECT IdN, Valor FROM Vals WHERE IdI = ? ORDER BY IdN", {copy}),
            Rows("SELECT IdN, Valor FROM Vals WHERE IdI = ? ORDER BY IdN", {source}));
  // The copy is new, so it is ticked everywhere.
  EXPECT_EQ(Count("EI WHERE IdI = ? AND Used = 1", {copy}), 2);
}

TEST_F(NutrientsIngredientsTest, CopiedNutrientKeepsTypeAndValuesAndJoinsEveryGroup) {
  const std::int32_t copy = dm.CopiarNutriente(ids.precio);
  // The copy of Precio keeps IdT 1 and the empty unit, and its name gains " copia".
  EXPECT_EQ(Rows("SELECT Nombre, Unidad, IdT FROM Nut WHERE Id = ?", {copy}),
            std::vector<std::string>{"Precio copia||1"});
  EXPECT_EQ(Rows("SELECT IdI, Valor FROM Vals WHERE IdN = ? ORDER BY IdI", {copy}),
            Rows("SELECT IdI, Valor FROM Vals WHERE IdN = ? ORDER BY IdI", {ids.precio}));
  // Unlike a new nutrient of tipo 1, the copy gets a ticked EN row in the sample's one group.
  EXPECT_EQ(Count("EN WHERE IdN = ? AND Used = 1", {copy}), 1);
}

TEST_F(NutrientsIngredientsTest, CopyOfAMissingRowIsAnErrorAndChangesNothing) {
  const TableSnapshot before = Snapshot();
  // A missing id throws DatabaseError for both kinds of copy, and the snapshot shows nothing was
  // written.
  EXPECT_THROW(dm.CopiarInsumo(9999), db::DatabaseError);
  EXPECT_THROW(dm.CopiarNutriente(9999), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(NutrientsIngredientsTest, DeletingAnIngredientClearsItsRowsButNotOpenWorkingCopies) {
  // The working copy is made before the delete, so its TRI row for maiz must survive it.
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  const std::int32_t mix = dm.NuevaMezcla("Mezcla", ids.grupo);
  dm.NuevaMI(mix, ids.maiz, ids.precio, Amount(10));
  dm.NuevaMI(mix, ids.soya, ids.precio, Amount(5));

  // Maiz's values, group rows, formula rows and mix items all go, while soya's rows remain.
  dm.EliminaValoresInsumo(ids.maiz);
  EXPECT_EQ(Count("Vals WHERE IdI = ?", {ids.maiz}), 0);
  EXPECT_EQ(Count("EI WHERE IdI = ?", {ids.maiz}), 0);
  EXPECT_EQ(Count("RIns WHERE IdI = ?", {ids.maiz}), 0);
  EXPECT_EQ(Count("MIns WHERE IdI = ?", {ids.maiz}), 0);
  EXPECT_EQ(Count("MIns WHERE IdI = ?", {ids.soya}), 1);
  EXPECT_EQ(Count("RIns WHERE IdI = ?", {ids.soya}), 1);
  EXPECT_EQ(Count("TRI WHERE IdF = ? AND IdI = ?", {t, ids.maiz}), 1);
}

TEST_F(NutrientsIngredientsTest, DeletingANutrientClearsValuesMembershipsAndLimits) {
  dm.EliminaValoresNutriente(ids.proteina);
  EXPECT_EQ(Count("Vals WHERE IdN = ?", {ids.proteina}), 0);
  EXPECT_EQ(Count("EN WHERE IdN = ?", {ids.proteina}), 0);
  EXPECT_EQ(Count("RNut WHERE IdN = ?", {ids.proteina}), 0);
  // Only proteína's rows are removed: fibra keeps its one limit row and its three values.
  EXPECT_EQ(Count("RNut WHERE IdN = ?", {ids.fibra}), 1);
  EXPECT_EQ(Count("Vals WHERE IdN = ?", {ids.fibra}), 3);
}

}  // namespace
}  // namespace vorl::dbtest
