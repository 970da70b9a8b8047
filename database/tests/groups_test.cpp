// Groups, their catalogues, moving and copying whole groups.
#include <gtest/gtest.h>

#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

// Adds two readers of a catalogue tick, the Used column of one group's EI (ingredient) or EN
// (nutrient) row, so that each test can check a single entry.
class GroupsTest : public SampleKfxTest {
protected:
  // Returns the Used value for ingredient i in group g; the later-price test expects a missing row
  // to read as empty.
  std::optional<std::int64_t> TickEI(std::int32_t g, std::int32_t i) {
    return Scalar("SELECT Used FROM EI WHERE IdG = ? AND IdI = ?", {g, i});
  }
  std::optional<std::int64_t> TickEN(std::int32_t g, std::int32_t n) {
    return Scalar("SELECT Used FROM EN WHERE IdG = ? AND IdN = ?", {g, n});
  }
};

// Both ticks are first set to NULL, so the sequence traced is NULL→1→0→1→0. A NULL tick must
// therefore toggle to ticked, not to unticked.
TEST_F(GroupsTest, ToggleCyclesNullToTickedToUnticked) {
  dm.Db().Execute("UPDATE EI SET Used = NULL WHERE IdG = ? AND IdI = ?", ids.grupo, ids.soya);
  dm.Db().Execute("UPDATE EN SET Used = NULL WHERE IdG = ? AND IdN = ?", ids.grupo, ids.grasa);
  // Four rounds show each transition, ticked to unticked and back, twice.
  const std::optional<std::int64_t> expected[] = {1, 0, 1, 0};
  for (const auto& e : expected) {
    dm.CambiarEI(ids.grupo, ids.soya);
    dm.CambiarEN(ids.grupo, ids.grasa);
    EXPECT_EQ(TickEI(ids.grupo, ids.soya), e);
    EXPECT_EQ(TickEN(ids.grupo, ids.grasa), e);
  }
  // Neighbours are not touched.
  EXPECT_EQ(TickEI(ids.grupo, ids.maiz), 1);
  EXPECT_EQ(TickEN(ids.grupo, ids.proteina), 1);
}

// The sample group lists 3 ingredients and 5 nutrients. A group added here starts with its 3
// ingredients ticked, which shows that only the named group changed.
TEST_F(GroupsTest, SelectAllTicksOrUnticksOneGroupOnly) {
  const std::int32_t other = AddGroup("Cerdos");
  dm.SelectAllGroupIns(ids.grupo, false);
  dm.SelectAllGroupNut(ids.grupo, false);
  EXPECT_EQ(Count("EI WHERE IdG = ? AND Used = 0", {ids.grupo}), 3);
  EXPECT_EQ(Count("EN WHERE IdG = ? AND Used = 0", {ids.grupo}), 5);
  EXPECT_EQ(Count("EI WHERE IdG = ? AND Used = 1", {other}), 3);
  // Ticking everything again turns the same 3 rows back to 1.
  dm.SelectAllGroupIns(ids.grupo, true);
  EXPECT_EQ(Count("EI WHERE IdG = ? AND Used = 1", {ids.grupo}), 3);
}

// A group made after a second price nutrient exists lists both prices ticked and one EN row per
// existing nutrient, six in all.
TEST_F(GroupsTest, NewGroupListsEveryNutrientButLaterPricesJoinNoGroup) {
  dm.NuevoNutriente("Precio 2", "", 1);
  const std::int32_t price2 = dm.GetIdNutriente("Precio 2");
  const std::int32_t later = AddGroup("Cerdos");
  EXPECT_EQ(TickEN(later, ids.precio), 1);
  EXPECT_EQ(TickEN(later, price2), 1);
  EXPECT_EQ(Count("EN WHERE IdG = ?", {later}), 6);
  EXPECT_EQ(Count("EI WHERE IdG = ?", {later}), 3);

  // A price added after the group exists gets no EN row in that group, so its tick reads empty
  // rather than 0.
  dm.NuevoNutriente("Precio 3", "", 1);
  EXPECT_EQ(TickEN(later, dm.GetIdNutriente("Precio 3")), std::nullopt);
}

// The code in this test moves a mix with table 2 and a formula with table 1.
TEST_F(GroupsTest, MovesAFormulaOrAMixAndRefusesAnyOtherTable) {
  const std::int32_t target = AddGroup("Cerdos");
  const std::int32_t mix = dm.NuevaMezcla("Mezcla", ids.grupo);
  // Moving the mix leaves the sample formula in its own group, which shows that CambiarGrupo
  // touches only the row of the table it names.
  dm.CambiarGrupo(mix, target, 2);
  EXPECT_EQ(Scalar("SELECT IdG FROM Mezclas WHERE Id = ?", {mix}), target);
  EXPECT_EQ(Scalar("SELECT IdG FROM Formulas WHERE Id = ?", {ids.formula}), ids.grupo);
  dm.CambiarGrupo(ids.formula, target, 1);
  EXPECT_EQ(Scalar("SELECT IdG FROM Formulas WHERE Id = ?", {ids.formula}), target);

  // Each refused table number (0, 3, -1) must throw and must also leave every table exactly as the
  // snapshot taken here recorded it.
  const TableSnapshot before = Snapshot();
  for (std::int32_t tabla : {0, 3, -1}) {
    SCOPED_TRACE(tabla);
    EXPECT_THROW(dm.CambiarGrupo(mix, ids.grupo, tabla), db::DatabaseError);
  }
  EXPECT_EQ(Snapshot(), before);
}

// Fills the sample group with two formulas and two mixes. It puts rows of a second group between
// them, so each copied child must be matched to its own new parent.
class CopyGroupTest : public GroupsTest {
protected:
  CopyGroupTest() {
    // Interleave rows of another group, so that an id read back from the
    // wrong insert would put children under someone else's parent.
    other = AddGroup("Cerdos");
    AddFormula("Cerdos 1", other, {{ids.trigo, 5, 50}}, {{ids.grasa, 1, 4}});
    second = AddFormula("Final", ids.grupo, {{ids.maiz, 20, 70}, {ids.trigo, 0, 30}},
                        {{ids.proteina, 16, 20}, {ids.grasa, 2, std::nullopt}});
    // Non-default result, Usar and header values, so the copy is checked to carry every column and
    // not just defaults.
    dm.Db().Execute("UPDATE RIns SET Resul = 123400, Usar = 7 WHERE IdF = ? AND IdI = ?", second,
                    ids.maiz);
    dm.Db().Execute(
        "UPDATE Formulas SET Valor = 2500, ValorPrev = 2600, Consumo = 10000, UseCons = 1, "
        "Fecha = '2025-03-09 10:00:00' WHERE Id = ?",
        second);
    dm.NuevaMezcla("Cerdos mezcla", other);
    mixA = dm.NuevaMezcla("Mezcla A", ids.grupo);
    dm.NuevaMI(mixA, ids.maiz, ids.precio, Amount(60));
    dm.NuevaMI(mixA, ids.soya, ids.precio, Amount(40));
    dm.SeleccionarMI(mixA, ids.soya);
    mixB = dm.NuevaMezcla("Mezcla B", ids.grupo);
    dm.NuevaMI(mixB, ids.trigo, ids.precio, Amount(100));
    // Red is set on mix B only so that the copy test can see it come back as NULL.
    dm.Db().Execute("UPDATE MIns SET Red = 3 WHERE IdM = ?", mixB);
    // Unticks one ingredient and one nutrient, so the copied catalogues cannot match the original
    // just by being all ticked.
    dm.CambiarEI(ids.grupo, ids.trigo);
    dm.CambiarEN(ids.grupo, ids.fibra);
  }

  // The children of one parent as text, without the parent's id.
  std::vector<std::string> FormulaRow(std::int32_t f) {
    // Leaves out Id and IdG so that an original and its copy compare equal.
    return Rows("SELECT Nombre, Consumo, Fecha, Valor, ValorPrev, UseCons FROM Formulas WHERE Id = ?", {f});
  }
  // Ingredient limits tagged 'I' come first, then nutrient limits tagged 'N', each sorted by id. A
  // formula's limits then compare as one ordered list.
  std::vector<std::string> Limits(std::int32_t f) {
    std::vector<std::string> rows =
        Rows("SELECT 'I', IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ? ORDER BY IdI", {f});
    for (auto& r : Rows("SELECT 'N', IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ? ORDER BY IdN", {f}))
      rows.push_back(r);
    return rows;
  }
  std::vector<std::string> Items(std::int32_t m) {
    return Rows("SELECT IdI, Valor, Perc, Usar, Costo FROM MIns WHERE IdM = ? ORDER BY IdI", {m});
  }

  // Set by the constructor: the other group, the second formula and the two mixes.
  std::int32_t other = 0, second = 0, mixA = 0, mixB = 0;
};

TEST_F(CopyGroupTest, EveryChildRowLandsUnderItsNewParent) {
  const std::int32_t copy = dm.CopiarGrupo(ids.grupo);
  // The copy is the newest group, with the highest id.
  EXPECT_EQ(Scalar("SELECT MAX(Id) FROM Grupos"), copy);
  // The name gets " copia" appended and the price nutrient is kept; columns come back joined by
  // '|'.
  EXPECT_EQ(Rows("SELECT Nombre, Precio FROM Grupos WHERE Id = ?", {copy}),
            std::vector<std::string>{"Aves copia|" + std::to_string(ids.precio)});

  // Catalogues with their ticks.
  EXPECT_EQ(Rows("SELECT IdI, Used FROM EI WHERE IdG = ? ORDER BY IdI", {copy}),
            Rows("SELECT IdI, Used FROM EI WHERE IdG = ? ORDER BY IdI", {ids.grupo}));
  EXPECT_EQ(Rows("SELECT IdN, Used FROM EN WHERE IdG = ? ORDER BY IdN", {copy}),
            Rows("SELECT IdN, Used FROM EN WHERE IdG = ? ORDER BY IdN", {ids.grupo}));

  // Formulas, in the order of the originals, each with its own limits.
  std::vector<std::string> copies = Rows("SELECT Id FROM Formulas WHERE IdG = ? ORDER BY Id", {copy});
  ASSERT_EQ(copies.size(), 2u);
  const std::int32_t originals[] = {ids.formula, second};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::int32_t f = std::stoi(copies[k]);
    EXPECT_EQ(FormulaRow(f), FormulaRow(originals[k]));
    EXPECT_EQ(Limits(f), Limits(originals[k]));
    // Checks that limits are present, so that two empty lists cannot pass the comparison.
    EXPECT_FALSE(Limits(f).empty());
  }
  std::vector<std::string> mixes = Rows("SELECT Id FROM Mezclas WHERE IdG = ? ORDER BY Id", {copy});
  ASSERT_EQ(mixes.size(), 2u);
  const std::int32_t mixOriginals[] = {mixA, mixB};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::int32_t m = std::stoi(mixes[k]);
    EXPECT_EQ(Rows("SELECT Nombre, Fecha, Valor FROM Mezclas WHERE Id = ?", {m}),
              Rows("SELECT Nombre, Fecha, Valor FROM Mezclas WHERE Id = ?", {mixOriginals[k]}));
    EXPECT_EQ(Items(m), Items(mixOriginals[k]));
  }
  // Red is not carried over.
  EXPECT_EQ(Count("MIns WHERE IdM = ? AND Red IS NULL", {std::stoi(mixes[1])}), 1);
  // No child row was left without a parent, and the other group is untouched.
  EXPECT_EQ(Count("RIns WHERE IdF NOT IN (SELECT Id FROM Formulas)"), 0);
  EXPECT_EQ(Count("RNut WHERE IdF NOT IN (SELECT Id FROM Formulas)"), 0);
  EXPECT_EQ(Count("MIns WHERE IdM NOT IN (SELECT Id FROM Mezclas)"), 0);
  EXPECT_EQ(Count("Formulas WHERE IdG = ?", {other}), 1);
  EXPECT_EQ(Count("Mezclas WHERE IdG = ?", {other}), 1);
}

// CHECK constraints are switched off only to store a 41-character name. The copy then fails
// partway through, and the unchanged snapshot shows that the whole copy was undone.
TEST_F(CopyGroupTest, FailurePartWayLeavesTheFileAsItWas) {
  // An over-long name from an old file makes the copy of the second formula
  // fail after the group, its catalogues and the first formula were copied.
  dm.Db().Exec("PRAGMA ignore_check_constraints = ON");
  dm.Db().Execute("UPDATE Formulas SET Nombre = ? WHERE Id = ?", std::string(41, 'F'), second);
  dm.Db().Exec("PRAGMA ignore_check_constraints = OFF");
  const TableSnapshot before = Snapshot();
  EXPECT_THROW(dm.CopiarGrupo(ids.grupo), db::ConstraintError);
  EXPECT_EQ(Snapshot(), before);
  // An unknown group id is refused too, also with no change.
  EXPECT_THROW(dm.CopiarGrupo(9999), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

// EliminaValoresGrupo clears a group's formulas, mixes, catalogues and their child rows, but keeps
// the group's own row.
TEST_F(CopyGroupTest, EmptyingAGroupLeavesOnlyItsRow) {
  const std::int32_t otherFormulas = Count("Formulas WHERE IdG = ?", {other});
  const std::int64_t otherLimits = Count("RIns WHERE IdF IN (SELECT Id FROM Formulas WHERE IdG = ?)", {other});
  // The formula ids are read before deletion, because afterwards none remain under the group to
  // look up.
  const std::vector<std::string> formulas = Rows("SELECT Id FROM Formulas WHERE IdG = ?", {ids.grupo});
  dm.EliminaValoresGrupo(ids.grupo);
  for (const std::string& f : formulas) {
    EXPECT_EQ(Count("RIns WHERE IdF = ?", {std::stoi(f)}), 0);
    EXPECT_EQ(Count("RNut WHERE IdF = ?", {std::stoi(f)}), 0);
  }
  EXPECT_EQ(Count("MIns WHERE IdM IN (?, ?)", {mixA, mixB}), 0);
  for (const char* table : {"Formulas", "Mezclas", "EI", "EN"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Count(std::string(table) + " WHERE IdG = ?", {ids.grupo}), 0);
  }
  EXPECT_EQ(Count("Grupos WHERE Id = ?", {ids.grupo}), 1);
  EXPECT_EQ(Count("Formulas WHERE IdG = ?", {other}), otherFormulas);
  EXPECT_EQ(Count("RIns WHERE IdF IN (SELECT Id FROM Formulas WHERE IdG = ?)", {other}), otherLimits);
  // The other group keeps its three ingredient catalogue rows.
  EXPECT_EQ(Count("EI WHERE IdG = ?", {other}), 3);
}

}  // namespace
}  // namespace vorl::dbtest
