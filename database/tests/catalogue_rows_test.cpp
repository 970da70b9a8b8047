// The catalogue rows as the nutrients and ingredients windows edit them, the
// values they write many at a time, and what they read before a delete.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_rows.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

using CatalogueRowsTest = SampleKfxTest;

// Two rows are set up so that one batch both changes a stored value and adds a missing one, each
// for the maíz and trigo pair with fibra.
TEST_F(CatalogueRowsTest, ValuesAreAddedOrChangedWhateverIsStored) {
  // The stored zero means the first batch line meets an existing row. The test checks that it is
  // overwritten, not skipped because its value reads as empty.
  dm.CambiarValor(ids.maiz, ids.fibra, Amount(0));  // a stored zero, which a grid may hide
  // With no trigo row left, the second line must add one, and the third then changes it within the
  // same batch.
  dm.DelValor(ids.trigo, ids.fibra);
  const TValueWrite values[] = {{ids.maiz, ids.fibra, Amount(2.5)},
                                {ids.trigo, ids.fibra, Amount(3.25)},
                                {ids.trigo, ids.fibra, Amount(3.5)}};  // the later line wins
  AddorChgValores(dm, values);
  EXPECT_EQ(dm.GetValor(ids.maiz, ids.fibra), Amount(2.5));
  EXPECT_EQ(dm.GetValor(ids.trigo, ids.fibra), Amount(3.5));
  // The two trigo lines leave one row, not two. Calling again with an empty list (next lines)
  // leaves the count at 3, so an empty batch writes nothing.
  EXPECT_EQ(Count("Vals WHERE IdN = ?", {ids.fibra}), 3);
  AddorChgValores(dm, {});
  EXPECT_EQ(Count("Vals WHERE IdN = ?", {ids.fibra}), 3);
}

// Edits go through on an existing row with a non-blank name. A name of only blanks, an empty name,
// or an id with no row is refused as a DatabaseError.
TEST_F(CatalogueRowsTest, EditsRefuseBlankNamesAndMissingRows) {
  EditarNutriente(dm, ids.fibra, "Fibra bruta", "g/kg", 2);
  EXPECT_EQ(Rows("SELECT Nombre, Unidad, IdT FROM Nut WHERE Id = ?", {ids.fibra}),
            std::vector<std::string>{"Fibra bruta|g/kg|2"});
  EditarInsumo(dm, ids.maiz, "Maíz amarillo");
  EXPECT_EQ(dm.GetIdInsumo("Maíz amarillo"), ids.maiz);
  EXPECT_THROW(EditarNutriente(dm, ids.fibra, "  ", "%", 0), db::DatabaseError);
  EXPECT_THROW(EditarInsumo(dm, ids.maiz, ""), db::DatabaseError);
  EXPECT_THROW(EditarNutriente(dm, 999, "Otro", "%", 0), db::DatabaseError);
  EXPECT_THROW(EditarInsumo(dm, 999, "Otro"), db::DatabaseError);
  // The refused edits left the earlier rename in place, so a failure does not undo or overwrite
  // what was already written.
  EXPECT_EQ(dm.GetIdInsumo("Maíz amarillo"), ids.maiz);
}

TEST_F(CatalogueRowsTest, DeletingTakesEveryDependentRowAlong) {
  const std::int32_t mix = dm.NuevaMezcla("Mezcla", ids.grupo);
  // This adds a mix line for maíz, so that MIns holds a row the delete must also take.
  dm.NuevaMI(mix, ids.maiz, ids.precio, Amount(60));
  EliminarInsumo(dm, ids.maiz);
  for (const char* table : {"Ins WHERE Id = ?", "Vals WHERE IdI = ?", "EI WHERE IdI = ?", "RIns WHERE IdI = ?",
                            "MIns WHERE IdI = ?"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Count(table, {ids.maiz}), 0);
  }
  EliminarNutriente(dm, ids.fibra);
  for (const char* table : {"Nut WHERE Id = ?", "Vals WHERE IdN = ?", "EN WHERE IdN = ?", "RNut WHERE IdN = ?"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Count(table, {ids.fibra}), 0);
  }
  // The deletes remove only rows of the deleted items; soya's values survive.
  EXPECT_GT(Count("Vals WHERE IdI = ?", {ids.soya}), 0);
}

// GruposConPrecio lists the names of the groups whose Precio is the given nutrient. Fibra prices
// no group, so its list is empty.
TEST_F(CatalogueRowsTest, PriceGroupsAndWorkingCopiesThatHoldAnItem) {
  const std::int32_t second = AddGroup("Cerdos");
  EXPECT_EQ(GruposConPrecio(dm, ids.precio), (std::vector<std::string>{"Aves", "Cerdos"}));
  EXPECT_TRUE(GruposConPrecio(dm, ids.fibra).empty());
  // A group with a NULL Precio drops out of the list.
  dm.Db().Execute("UPDATE Grupos SET Precio = NULL WHERE Id = ?", second);
  EXPECT_EQ(GruposConPrecio(dm, ids.precio), std::vector<std::string>{"Aves"});

  // The stored formula limits maíz and fibra; so do the working copies made of it.
  dm.Db().Execute("DELETE FROM temp.TRI");
  // Clearing both temp tables makes only the working copies created below count.
  dm.Db().Execute("DELETE FROM temp.TRN");
  EXPECT_TRUE(CopiasConInsumo(dm, ids.maiz).empty());
  const std::int32_t a = dm.GeneraFormulaTemporal(ids.formula);
  const std::int32_t b = dm.GeneraFormulaTemporal(ids.formula);
  // Removing maíz from b leaves a as the only copy holding it. Fibra stays in both copies, so the
  // nutrient list is a, b.
  dm.EliminarRI(b, ids.maiz);
  EXPECT_EQ(CopiasConInsumo(dm, ids.maiz), std::vector<std::int32_t>{a});
  EXPECT_EQ(CopiasConNutriente(dm, ids.fibra), (std::vector<std::int32_t>{a, b}));
  EXPECT_TRUE(CopiasConNutriente(dm, ids.grasa).empty());
}

// While any group uses the nutrient as its price, converting it to type 0 or 2 or deleting it is
// refused. The message names every such group.
TEST_F(CatalogueRowsTest, ANutrientThatPricesAGroupKeepsItsTypeAndStays) {
  const std::int32_t second = AddGroup("Cerdos");
  const TableSnapshot before = Snapshot();
  for (std::int32_t type : {0, 2}) {
    SCOPED_TRACE(type);
    try {
      EditarNutriente(dm, ids.precio, "Precio", "$", type);
      ADD_FAILURE() << "converted";
    } catch (const db::DatabaseError& e) {
      EXPECT_STREQ(e.what(),
                   "No se puede convertir a otro tipo el nutriente Precio: es el precio del grupo «Aves», «Cerdos». "
                   "Elija otro precio para ese grupo en la ventana de grupos y vuelva a intentarlo.");
    }
  }
  EXPECT_THROW(EliminarNutriente(dm, ids.precio), db::DatabaseError);
  // Neither refused conversion nor the refused delete wrote anything.
  EXPECT_EQ(Snapshot(), before);
  // A rename keeps the type and is taken; once no group uses it, it converts.
  EditarNutriente(dm, ids.precio, "Precio kg", "$", 1);
  // Once no group points at the nutrient, the conversion to type 0 goes through.
  dm.Db().Execute("UPDATE Grupos SET Precio = NULL WHERE Id IN (?, ?)", ids.grupo, second);
  EditarNutriente(dm, ids.precio, "Precio kg", "$", 0);
  EXPECT_EQ(Scalar("SELECT IdT FROM Nut WHERE Id = ?", {ids.precio}), 0);
}

// The test checks that IdsInsumos returns one id per Ins row, in ascending order. IdsNutrientes
// filters by type: a price nutrient appears under 1 and not under 0.
TEST_F(CatalogueRowsTest, IdsOfTheCatalogues) {
  const std::int32_t price2 = dm.NuevoNutriente("Precio 2", "$", 1);
  const std::vector<std::int32_t> ingredients = IdsInsumos(dm);
  EXPECT_EQ(static_cast<std::int64_t>(ingredients.size()), Count("Ins"));
  EXPECT_TRUE(std::is_sorted(ingredients.begin(), ingredients.end()));
  const std::vector<std::int32_t> prices = IdsNutrientes(dm, 1);
  EXPECT_NE(std::find(prices.begin(), prices.end(), price2), prices.end());
  const std::vector<std::int32_t> nutrients = IdsNutrientes(dm, 0);
  EXPECT_NE(std::find(nutrients.begin(), nutrients.end(), ids.fibra), nutrients.end());
  EXPECT_EQ(std::find(nutrients.begin(), nutrients.end(), price2), nutrients.end());
}

TEST_F(CatalogueRowsTest, MixesThatHoldAnItem) {
  // Emptying MIns means only the lines added below decide which mixes hold an item.
  dm.Db().Execute("DELETE FROM MIns");
  EXPECT_TRUE(MezclasConNutriente(dm, ids.fibra).empty());  // no mix window has made DET yet
  const std::int32_t a = dm.NuevaMezcla("A", ids.grupo);
  const std::int32_t b = dm.NuevaMezcla("B", ids.grupo);
  dm.NuevaMI(a, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(b, ids.maiz, ids.precio, Amount(40));
  dm.NuevaMI(b, ids.soya, ids.precio, Amount(40));
  // A mix is listed once even though it holds maíz in one line only, and both mixes come back in
  // the order they were created here.
  EXPECT_EQ(MezclasConInsumo(dm, ids.maiz), (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(MezclasConInsumo(dm, ids.soya), std::vector<std::int32_t>{b});
  EXPECT_TRUE(MezclasConInsumo(dm, ids.trigo).empty());

  // Content rows exist only for the mixes shown in a window.
  dm.AddNutsATabla(b, ids.grupo);
  // Only b has content rows, made by AddNutsATabla, so only b is listed. Removing them with
  // QuitarContenidosMezcla empties the list again.
  EXPECT_EQ(MezclasConNutriente(dm, ids.fibra), std::vector<std::int32_t>{b});
  QuitarContenidosMezcla(dm, b);
  EXPECT_TRUE(MezclasConNutriente(dm, ids.fibra).empty());
}

}  // namespace
}  // namespace vorl::dbtest
