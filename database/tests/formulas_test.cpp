// Stored formulas and their working copies.
#include <gtest/gtest.h>

#include <functional>

#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

// Fixture helpers that read one formula's restriction rows as strings joined by '|', with a null
// shown as NULL, such as "180000|NULL|0|1". Stored formulas keep their rows in RIns and RNut;
// working copies keep theirs in TRI and TRN.
class FormulasTest : public SampleKfxTest {
protected:
  // Lists the ingredient rows tagged 'I' by IdI, then the nutrient rows tagged 'N' by IdN. Two
  // formulas therefore compare equal only when both lists match row for row and in order.
  std::vector<std::string> StoredLimits(std::int32_t f) {
    std::vector<std::string> rows =
        Rows("SELECT 'I', IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ? ORDER BY IdI", {f});
    for (auto& r : Rows("SELECT 'N', IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ? ORDER BY IdN", {f}))
      rows.push_back(r);
    return rows;
  }
  // Uses the same tags, columns and order as StoredLimits, so a working copy can be compared
  // directly with a stored formula.
  std::vector<std::string> WorkingLimits(std::int32_t t) {
    std::vector<std::string> rows =
        Rows("SELECT 'I', IdI, \"Min\", \"Max\", Resul, Usar FROM TRI WHERE IdF = ? ORDER BY IdI", {t});
    for (auto& r : Rows("SELECT 'N', IdN, \"Min\", \"Max\", Resul, Usar FROM TRN WHERE IdF = ? ORDER BY IdN", {t}))
      rows.push_back(r);
    return rows;
  }
  // Returns "Min|Max|Resul|Usar" for one working ingredient row, or "none" when the row is gone.
  // Tests can then check a deletion without indexing an empty result.
  std::string Ri(std::int32_t t, std::int32_t i) {
    auto r = Rows("SELECT \"Min\", \"Max\", Resul, Usar FROM TRI WHERE IdF = ? AND IdI = ?", {t, i});
    return r.empty() ? "none" : r[0];
  }
  // Does for a working nutrient row what Ri does for an ingredient row, including "none" for a
  // missing row.
  std::string Rn(std::int32_t t, std::int32_t n) {
    auto r = Rows("SELECT \"Min\", \"Max\", Resul, Usar FROM TRN WHERE IdF = ? AND IdN = ?", {t, n});
    return r.empty() ? "none" : r[0];
  }
};

TEST_F(FormulasTest, NewCopyAndDeleteOfStoredFormulas) {
  // A new formula starts with zero consumption, zero cost and zero flags, and has no restrictions.
  const std::int32_t empty = dm.NuevaFormula("Nueva fórmula", ids.grupo);
  EXPECT_EQ(Rows("SELECT Nombre, IdG, Consumo, Valor, ValorPrev, UseCons FROM Formulas WHERE Id = ?", {empty}),
            std::vector<std::string>{"Nueva fórmula|" + std::to_string(ids.grupo) + "|0|0|0|0"});
  // Copying a formula that has no restrictions gives a copy with none.
  const std::int32_t emptyCopy = dm.CopiarFormula(empty);
  EXPECT_TRUE(StoredLimits(emptyCopy).empty());

  // The copy keeps the group, adds " copia" to the sample's name "Inicio", and copies all four
  // restriction rows.
  const std::int32_t copy = dm.CopiarFormula(ids.formula);
  EXPECT_EQ(Rows("SELECT Nombre, IdG FROM Formulas WHERE Id = ?", {copy}),
            std::vector<std::string>{"Inicio copia|" + std::to_string(ids.grupo)});
  EXPECT_EQ(StoredLimits(copy), StoredLimits(ids.formula));
  EXPECT_EQ(StoredLimits(copy).size(), 4u);

  // Deleting a formula takes its restriction rows with it, but the copy's rows are untouched.
  dm.EliminaFormula(ids.formula);
  EXPECT_EQ(Count("Formulas WHERE Id = ?", {ids.formula}), 0);
  EXPECT_TRUE(StoredLimits(ids.formula).empty());
  EXPECT_EQ(StoredLimits(copy).size(), 4u);

  // Copying an id that no longer exists throws before any table changes.
  const TableSnapshot before = Snapshot();
  EXPECT_THROW(dm.CopiarFormula(ids.formula), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FormulasTest, WorkingCopyTakesTheRowAndEveryLimit) {
  // Protein gets a nonzero result and state so that the copy can be seen to carry Resul and Usar,
  // and not only the limits.
  dm.Db().Execute("UPDATE RNut SET Resul = 190000, Usar = 7 WHERE IdF = ? AND IdN = ?", ids.formula,
                  ids.proteina);
  // Two copies of one formula get distinct ids, and each later check holds for one copy only.
  const std::int32_t t1 = dm.GeneraFormulaTemporal(ids.formula);
  const std::int32_t t2 = dm.GeneraFormulaTemporal(ids.formula);
  EXPECT_NE(t1, t2);
  // The copy has no date and keeps the source formula's id in RIdF.
  EXPECT_EQ(Rows("SELECT Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons, RIdF FROM TF WHERE Id = ?", {t1}),
            std::vector<std::string>{"Inicio|" + std::to_string(ids.grupo) + "|0|NULL|0|0|0|" +
                                     std::to_string(ids.formula)});
  EXPECT_EQ(WorkingLimits(t1), StoredLimits(ids.formula));
  // A minimum of 18 is stored as 180000, and the NULL maximum means the nutrient has no maximum.
  EXPECT_EQ(Rn(t1, ids.proteina), "180000|NULL|190000|7");
  EXPECT_EQ(Rn(t1, ids.fibra), "0|50000|NULL|1");

  // The window clears the states of an earlier solve; unused rows stay unused.
  dm.SeleccionarRI(t1, ids.soya);
  // Protein goes from 190000|7 to 0|1: it stays in use and loses its result. Soya was unticked
  // just before, so it stays unused with a zero result.
  dm.LimpiarState(t1);
  EXPECT_EQ(Rn(t1, ids.proteina), "180000|NULL|0|1");
  EXPECT_EQ(Ri(t1, ids.soya), "0|0|0|0");
  // Clearing states acts on one copy, so t2 still holds the solve it copied.
  EXPECT_EQ(Rn(t2, ids.proteina), "180000|NULL|190000|7");
}

TEST_F(FormulasTest, WorkingCopyOfAMissingFormulaIsAnError) {
  const TableSnapshot before = Snapshot();
  // The id 9999 does not exist, so a copy is refused and nothing is written.
  EXPECT_THROW(dm.GeneraFormulaTemporal(9999), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FormulasTest, ZeroMaximumOfANutrientMeansNoLimit) {
  // Starts from an empty formula so that the only rows are the ones this loop adds.
  const std::int32_t t = dm.GeneraFormulaTemporal(dm.NuevaFormula("Vacía", ids.grupo));
  // Each case gives the limits typed and the Min|Max stored after the add and after the edit. The
  // cases differ only in a zero maximum.
  const struct {
    double min, max;
    const char* added;   // by NuevaRN
    const char* edited;  // then EditarRN with the same limits
  } cases[] = {{2, 0, "20000|NULL", "20000|NULL"},
               {0, 0, "0|0", "0|NULL"},
               {2, 5, "20000|50000", "20000|50000"},
               {0, 3, "0|30000", "0|30000"}};
  // Each pass deletes first, so the add starts from no row and never meets a duplicate key.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    dm.EliminarRN(t, ids.grasa);
    // For a nutrient, a zero maximum becomes NULL. The exception is an add whose minimum is also
    // zero, which keeps "0|0"; an edit turns that row into "0|NULL".
    dm.NuevaRN(t, ids.grasa, Amount(c.min), Amount(c.max));
    EXPECT_EQ(Rows("SELECT \"Min\", \"Max\" FROM TRN WHERE IdF = ? AND IdN = ?", {t, ids.grasa})[0], c.added);
    dm.EditarRN(t, ids.grasa, Amount(c.min), Amount(c.max));
    EXPECT_EQ(Rows("SELECT \"Min\", \"Max\" FROM TRN WHERE IdF = ? AND IdN = ?", {t, ids.grasa})[0], c.edited);
    // Ingredient limits always keep the maximum given, 0 included.
    dm.EliminarRI(t, ids.soya);
    dm.NuevaRI(t, ids.soya, Amount(c.min), Amount(c.max));
    // An ingredient row keeps the typed limits as raw amounts, starts with a NULL result and is in
    // use.
    EXPECT_EQ(Ri(t, ids.soya), std::to_string(Amount(c.min).Raw()) + "|" +
                                   std::to_string(Amount(c.max).Raw()) + "|NULL|1");
    dm.EditarRI(t, ids.soya, Amount(c.min), Amount(c.max));
    EXPECT_EQ(Ri(t, ids.soya), std::to_string(Amount(c.min).Raw()) + "|" +
                                   std::to_string(Amount(c.max).Raw()) + "|NULL|1");
  }
  // After the loop grasa still has a row, so adding it again is a duplicate key.
  EXPECT_THROW(dm.NuevaRN(t, ids.grasa, Amount(1), Amount(2)), db::DuplicateKeyError);
  // A negative minimum breaks a table constraint.
  EXPECT_THROW(dm.NuevaRI(t, ids.soya, Amount(-1), Amount(2)), db::ConstraintError);
}

TEST_F(FormulasTest, UseStateCycle) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // Clears the states copied from the sample first, so each later value comes from the calls in
  // this test alone.
  dm.LimpiarState(t);
  // A solve writes results and states; unticking clears both; ticking again
  // starts over at "used, not solved".
  dm.EditarRISol(t, ids.maiz, 5, Amount(61.25));
  // A solve write sets both the result and the state: 18 becomes Resul 180000 with state 7.
  dm.EditarRNSol(t, ids.proteina, 7, Amount(18));
  // 61.25 is stored as 612500.
  EXPECT_EQ(Ri(t, ids.maiz), "100000|600000|612500|5");
  EXPECT_EQ(Rn(t, ids.proteina), "180000|NULL|180000|7");
  // The expected rows after each select call. Leaving a solved state unticks the row and clears
  // its result; the next call ticks it as used and not solved; the third unticks it again.
  const struct {
    const char* ri;
    const char* rn;
  } steps[] = {{"100000|600000|0|0", "180000|NULL|0|0"},
               {"100000|600000|0|1", "180000|NULL|0|1"},
               {"100000|600000|0|0", "180000|NULL|0|0"}};
  // Each pass toggles maiz and protein once, so three passes go off, on, off.
  for (const auto& s : steps) {
    dm.SeleccionarRI(t, ids.maiz);
    dm.SeleccionarRN(t, ids.proteina);
    EXPECT_EQ(Ri(t, ids.maiz), s.ri);
    EXPECT_EQ(Rn(t, ids.proteina), s.rn);
  }
  // Clearing states leaves unused rows alone and resets solved ones.
  dm.EditarRISol(t, ids.soya, 2, Amount(0));
  // Maiz is unticked, so it stays 0|0. Soya was solved with state 2, so it falls back to used with
  // no result.
  dm.LimpiarState(t);
  EXPECT_EQ(Ri(t, ids.maiz), "100000|600000|0|0");
  EXPECT_EQ(Ri(t, ids.soya), "0|0|0|1");
  // Deleting the working rows leaves nothing to read, which the helpers report as "none".
  dm.EliminarRI(t, ids.maiz);
  dm.EliminarRN(t, ids.proteina);
  EXPECT_EQ(Ri(t, ids.maiz), "none");
  EXPECT_EQ(Rn(t, ids.proteina), "none");
}

TEST_F(FormulasTest, FactorScalesNutrientLimitsOnly) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  const std::int32_t other = dm.GeneraFormulaTemporal(ids.formula);
  dm.LimpiarState(t);
  dm.LimpiarState(other);
  // Adds grasa with limits 2..4, stored as 20000..40000.
  dm.NuevaRN(t, ids.grasa, Amount(2), Amount(4));
  // Raw limits 3 and 1, with the minimum above the maximum, are accepted and kept so the rounding
  // can be traced.
  dm.NuevaRN(t, ids.materiaSeca, Amount(0.0003), Amount(0.0001));
  // A snapshot of every working ingredient row of every copy, to show that the factor touches
  // nutrient rows only.
  const auto ingredientsBefore = Rows("SELECT * FROM TRI ORDER BY IdF, IdI");

  // Times 1.5: grasa 20000..40000 becomes 30000..60000, protein's minimum 180000 becomes 270000,
  // and fibra's maximum 50000 becomes 75000.
  dm.Factorizar(t, 1.5);
  EXPECT_EQ(Rn(t, ids.grasa), "30000|60000|NULL|1");
  EXPECT_EQ(Rn(t, ids.proteina), "270000|NULL|0|1");  // no maximum stays none
  EXPECT_EQ(Rn(t, ids.fibra), "0|75000|0|1");
  // Ties of the rounding go to the even neighbour: 0.00045 -> 0.0004,
  // 0.00015 -> 0.0002; then 0.0002 x 0.5 = 0.0001 exactly.
  EXPECT_EQ(Rn(t, ids.materiaSeca), "4|2|NULL|1");
  // Times 0.5: materia seca 4..2 becomes 2..1 and grasa becomes 15000..30000.
  dm.Factorizar(t, 0.5);
  EXPECT_EQ(Rn(t, ids.materiaSeca), "2|1|NULL|1");
  EXPECT_EQ(Rn(t, ids.grasa), "15000|30000|NULL|1");
  EXPECT_EQ(Rows("SELECT * FROM TRI ORDER BY IdF, IdI"), ingredientsBefore);
  // The other copy keeps its limits, so the factor applies to one copy only.
  EXPECT_EQ(Rn(other, ids.proteina), "180000|NULL|0|1");

  const TableSnapshot before = Snapshot();
  // A negative factor breaks a constraint, and 1e300 overflows an amount. Neither failure writes
  // anything.
  EXPECT_THROW(dm.Factorizar(t, -1), db::ConstraintError);
  EXPECT_THROW(dm.Factorizar(t, 1e300), CurrencyError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(FormulasTest, SavingWritesTheCopyOverTheStoredFormula) {
  // Consumption and its flag are set on the stored row so that they can be seen to survive a copy
  // that zeroes both.
  dm.Db().Execute("UPDATE Formulas SET Consumo = 30000, UseCons = 1 WHERE Id = ?", ids.formula);
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  dm.LimpiarState(t);
  // Changes every header field of the copy, including a group id 77 that the save must not take.
  dm.Db().Execute(
      "UPDATE TF SET Nombre = 'Inicio 2', Fecha = '2025-03-09 11:30:00', Valor = 125000, "
      "ValorPrev = 130000, Consumo = 0, UseCons = 0, IdG = 77 WHERE Id = ?",
      t);
  // Edits each kind of limit: a removed row, a new row, a solved row and a changed nutrient range.
  dm.EliminarRI(t, ids.soya);
  dm.NuevaRI(t, ids.trigo, Amount(5), Amount(25));
  dm.EditarRISol(t, ids.maiz, 8, Amount(60));
  dm.EditarRN(t, ids.fibra, Amount(1), Amount(4));

  // Overwrites formula ids.formula with copy t.
  dm.GuardarFormulaTemporal(t, ids.formula);
  // Name, date and both costs come from the copy; group and consumption stay.
  EXPECT_EQ(Rows("SELECT Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons FROM Formulas WHERE Id = ?",
                 {ids.formula}),
            std::vector<std::string>{"Inicio 2|" + std::to_string(ids.grupo) +
                                     "|30000|2025-03-09 11:30:00|125000|130000|1"});
  // The stored restriction rows now equal the copy's rows, results and states included.
  EXPECT_EQ(StoredLimits(ids.formula), WorkingLimits(t));
  // 60 becomes Resul 600000 and state 8, written by EditarRISol.
  EXPECT_EQ(Rows("SELECT Resul, Usar FROM RIns WHERE IdF = ? AND IdI = ?", {ids.formula, ids.maiz}),
            std::vector<std::string>{"600000|8"});
}

// A copy whose results were cleared when its window opened, and that no
// solve wrote results into since, is saved with the limits edited in it but
// with the results, states and cost of the formula it came from: a stored
// formula's results and cost always come from one solve.
TEST_F(FormulasTest, ACopyWithoutResultsOfItsCostIsSavedWithTheStoredSolve) {
  // Ids as strings, used to build the expected rows.
  const std::string maiz = std::to_string(ids.maiz), soya = std::to_string(ids.soya),
                    trigo = std::to_string(ids.trigo), proteina = std::to_string(ids.proteina);
  // Gives the stored formula a cost and results from one solve, which a cleared copy must take
  // back on save.
  dm.Db().Execute("UPDATE Formulas SET Fecha = '2025-03-09 11:30:00', Valor = 2500, ValorPrev = 2600 WHERE Id = ?",
                  ids.formula);
  // Stored results and states of that solve for maiz and soya.
  dm.Db().Execute("UPDATE RIns SET Resul = 612500, Usar = 3 WHERE IdF = ? AND IdI = ?", ids.formula, ids.maiz);
  dm.Db().Execute("UPDATE RIns SET Resul = 387500, Usar = 8 WHERE IdF = ? AND IdI = ?", ids.formula, ids.soya);
  // Stored results and states of that solve for protein and fibra.
  dm.Db().Execute("UPDATE RNut SET Resul = 180000, Usar = 7 WHERE IdF = ? AND IdN = ?", ids.formula, ids.proteina);
  dm.Db().Execute("UPDATE RNut SET Resul = 40000, Usar = 3 WHERE IdF = ? AND IdN = ?", ids.formula, ids.fibra);
  // The date and both costs of the stored solve, as Rows prints them.
  const std::string cost = "2025-03-09 11:30:00|2500|2600";
  // What each save leaves: limits from the copy; results and states of the
  // stored solve where the row stays in use; a row switched off has none; a
  // row new to the copy is used and not solved.
  const std::vector<std::string> kept = {"I|" + maiz + "|50000|600000|612500|3", "I|" + soya + "|0|0|0|0",
                                         "I|" + trigo + "|0|200000|0|1", "N|" + proteina + "|180000|NULL|180000|7"};
  // The same edits in every block: maiz's limits change, soya is unticked, trigo is added, protein
  // ends in use, and fibra is removed.
  const auto edit = [&](std::int32_t t) {
    dm.EditarRI(t, ids.maiz, Amount(5), Amount(60));
    dm.SeleccionarRI(t, ids.soya);
    dm.NuevaRI(t, ids.trigo, Amount(0), Amount(20));
    dm.SeleccionarRN(t, ids.proteina);  // off and on again
    dm.SeleccionarRN(t, ids.proteina);
    dm.EliminarRN(t, ids.fibra);
  };
  // Reads the three cost columns that each block checks.
  const std::string costSql = "SELECT Fecha, Valor, ValorPrev FROM Formulas WHERE Id = ?";
  {
    SCOPED_TRACE("saved over the formula it came from");
    // The transaction is never committed in this block, so each scenario starts from the same
    // stored formula.
    db::Transaction undo(dm.Db());
    const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
    dm.LimpiarState(t);
    edit(t);
    dm.GuardarFormulaTemporal(t, ids.formula);
    // The cleared copy carries no solve, so the stored solve's cost stays.
    EXPECT_EQ(Rows(costSql, {ids.formula}), std::vector<std::string>{cost});
    // Maiz keeps result 612500 and state 3. Soya is unticked with no result, trigo is new and not
    // solved, and protein keeps its stored solve.
    EXPECT_EQ(StoredLimits(ids.formula), kept);
  }
  {
    SCOPED_TRACE("saved as a new formula");
    db::Transaction undo(dm.Db());
    const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
    dm.LimpiarState(t);
    edit(t);
    // Saving as new takes the same stored solve from the formula named in the copy's RIdF.
    const std::int32_t saved = dm.GuardarNFormulaTemporal(t);
    EXPECT_EQ(Rows(costSql, {saved}), std::vector<std::string>{cost});
    EXPECT_EQ(StoredLimits(saved), kept);
  }
  {
    SCOPED_TRACE("saved as new after the formula it came from was deleted: no solve at all");
    db::Transaction undo(dm.Db());
    const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
    dm.LimpiarState(t);
    edit(t);
    // With the source formula gone there is no stored solve, so the cost is empty and each used
    // row is used and not solved.
    dm.EliminaFormula(ids.formula);
    const std::int32_t saved = dm.GuardarNFormulaTemporal(t);
    EXPECT_EQ(Rows(costSql, {saved}), std::vector<std::string>{"NULL|0|0"});
    EXPECT_EQ(StoredLimits(saved),
              (std::vector<std::string>{"I|" + maiz + "|50000|600000|0|1", "I|" + soya + "|0|0|0|0",
                                        "I|" + trigo + "|0|200000|0|1", "N|" + proteina + "|180000|NULL|0|1"}));
  }
  {
    SCOPED_TRACE("a copy never cleared is saved as it stands");
    db::Transaction undo(dm.Db());
    // This copy is not cleared, so it still holds the stored solve it was taken with.
    const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
    // Changes the stored cost after the copy was taken. The save writes the copy's 2500 over this
    // 1.
    dm.Db().Execute("UPDATE Formulas SET Valor = 1 WHERE Id = ?", ids.formula);  // written meanwhile
    dm.GuardarFormulaTemporal(t, ids.formula);
    EXPECT_EQ(Rows(costSql, {ids.formula}), std::vector<std::string>{cost});
    EXPECT_EQ(StoredLimits(ids.formula), WorkingLimits(t));
  }
  {
    SCOPED_TRACE("a solve's results written into the copy are saved with its cost");
    db::Transaction undo(dm.Db());
    const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
    dm.LimpiarState(t);
    // A solve writes a new date and costs into the copy.
    dm.Db().Execute("UPDATE TF SET Fecha = '2025-03-10 08:00:00', Valor = 2400, ValorPrev = 2500 WHERE Id = ?", t);
    // Solve results for every row in use, so the copy is complete.
    dm.EditarRISol(t, ids.maiz, 7, Amount(10));
    dm.EditarRISol(t, ids.soya, 2, Amount(0));
    dm.EditarRNSol(t, ids.proteina, 3, Amount(19));
    dm.EditarRNSol(t, ids.fibra, 3, Amount(3));
    dm.GuardarFormulaTemporal(t, ids.formula);
    // The cost now comes from the copy's own solve.
    EXPECT_EQ(Rows(costSql, {ids.formula}), std::vector<std::string>{"2025-03-10 08:00:00|2400|2500"});
    EXPECT_EQ(StoredLimits(ids.formula), WorkingLimits(t));
  }
}

TEST_F(FormulasTest, SavingAsNewPutsTheFormulaInTheSameGroup) {
  // A second group, to show where a formula saved as new lands.
  const std::int32_t other = AddGroup("Cerdos");
  // A formula in that group with trigo 1..2 and no nutrient rows.
  const std::int32_t f = AddFormula("Cerdos", other, {{ids.trigo, 1, 2}}, {});
  const std::int32_t t = dm.GeneraFormulaTemporal(f);
  // The new formula gets a fresh id in the source formula's group.
  const std::int32_t saved = dm.GuardarNFormulaTemporal(t);
  EXPECT_NE(saved, f);
  EXPECT_EQ(Scalar("SELECT IdG FROM Formulas WHERE Id = ?", {saved}), other);
  EXPECT_EQ(StoredLimits(saved), StoredLimits(f));
  // Saving as new from an id that is no copy is refused.
  EXPECT_THROW(dm.GuardarNFormulaTemporal(9999), db::DatabaseError);
}

TEST_F(FormulasTest, SavingAFormulaDeletedMeanwhileWritesNothing) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // Removes the group's data, then the group itself, while the copy is still open.
  dm.EliminaValoresGrupo(ids.grupo);  // the group goes while the window is open
  dm.Db().Execute("DELETE FROM Grupos WHERE Id = ?", ids.grupo);
  // The save must leave every table as it is here.
  const TableSnapshot before = Snapshot();
  try {
    dm.GuardarFormulaTemporal(t, ids.formula);
    FAIL() << "saved a formula that no longer exists";
  } catch (const db::DatabaseError& e) {
    // The message names the formula as gone; no changes were saved.
    EXPECT_STREQ(e.what(), "La fórmula ya no existe en la base de datos; no se guardaron los cambios.");
  }
  EXPECT_EQ(Snapshot(), before);
  // The group's removal left no stored restriction rows, and the failed save wrote none.
  EXPECT_EQ(Count("RIns"), 0);
  // Saving from an id that is no copy is refused.
  EXPECT_THROW(dm.GuardarFormulaTemporal(9999, ids.formula), db::DatabaseError);
}

// A file of a newer format may carry columns this program does not know in
// the restriction tables; saving a formula writes its rows in place, so those
// columns keep their values on every row that stays.
TEST_F(FormulasTest, SavingKeepsColumnsOfANewerFormat) {
  // Closes the file so that a separate connection can change its tables.
  dm.CerrarKFX();
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    // Adds a Nota column to both stored restriction tables, fills each row with text built from
    // its id, and sets DEF's AFver row.
    db.Exec("ALTER TABLE RIns ADD COLUMN Nota TEXT; ALTER TABLE RNut ADD COLUMN Nota TEXT; "
            "UPDATE RIns SET Nota = 'ins ' || IdI; UPDATE RNut SET Nota = 'nut ' || IdN; "
            "UPDATE DEF SET Valor = '260000' WHERE Nombre = 'AFver'");
  }
  // The file still opens and is writable despite the extra columns.
  ASSERT_TRUE(dm.AbrirKFX(path));
  ASSERT_FALSE(dm.ReadOnly());
  // Edits a kept row, removes one row, adds a new row and writes a solve result.
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  dm.EditarRI(t, ids.maiz, Amount(20), Amount(50));
  dm.EliminarRI(t, ids.soya);
  dm.NuevaRI(t, ids.trigo, Amount(0), Amount(30));
  dm.EditarRNSol(t, ids.proteina, 3, Amount(19));
  dm.GuardarFormulaTemporal(t, ids.formula);

  const std::string maiz = std::to_string(ids.maiz), trigo = std::to_string(ids.trigo);
  // Maiz keeps its note under new limits 200000..500000. Soya is gone, and the new trigo row has
  // no note.
  EXPECT_EQ(Rows("SELECT IdI, \"Min\", \"Max\", Nota FROM RIns WHERE IdF = ? ORDER BY IdI",
                 {ids.formula}),
            (std::vector<std::string>{maiz + "|200000|500000|ins " + maiz, trigo + "|0|300000|NULL"}));
  const std::string proteina = std::to_string(ids.proteina), fibra = std::to_string(ids.fibra);
  // Protein keeps its note with result 190000 and state 3. Fibra keeps its note too.
  EXPECT_EQ(Rows("SELECT IdN, Resul, Usar, Nota FROM RNut WHERE IdF = ? ORDER BY IdN", {ids.formula}),
            (std::vector<std::string>{proteina + "|190000|3|nut " + proteina,
                                      fibra + "|NULL|1|nut " + fibra}));
}

// The other writes from an open formula window are refused as the save is,
// when the formula's group went while the window was open.
TEST_F(FormulasTest, WritesUnderAGroupDeletedMeanwhileAreRefused) {
  // A write to try on the copy and the exact message it must fail with.
  struct Case {
    const char* name;
    std::function<void(std::int32_t t)> write;
    const char* message;
  };
  const Case kCases[] = {
      {"save as new", [&](std::int32_t t) { dm.GuardarNFormulaTemporal(t); },
       "El grupo de la fórmula ya no existe en la base de datos; no se guardó la fórmula."},
      {"mix from the formula",
       [&](std::int32_t t) { dm.CrearMezcla(t, ids.grupo, ids.precio, "De fórmula"); },
       "El grupo ya no existe en la base de datos; no se creó la mezcla."},
  };
  // The copy gets a solve result, so a write has something to carry.
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  dm.EditarRISol(t, ids.maiz, 3, Amount(60));
  // The group goes while the copy is open.
  dm.EliminaValoresGrupo(ids.grupo);
  dm.Db().Execute("DELETE FROM Grupos WHERE Id = ?", ids.grupo);
  const TableSnapshot before = Snapshot();
  // ADD_FAILURE lets the loop go on, and every case is checked against the same snapshot.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      c.write(t);
      ADD_FAILURE() << "wrote under a group that no longer exists";
    } catch (const db::DatabaseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(FormulasTest, SavingSkipsIngredientsAndNutrientsDeletedMeanwhile) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // Removes soya and fibra from the catalogue while the copy still lists them.
  dm.EliminaValoresInsumo(ids.soya);
  dm.Db().Execute("DELETE FROM Ins WHERE Id = ?", ids.soya);
  dm.EliminaValoresNutriente(ids.fibra);
  dm.Db().Execute("DELETE FROM Nut WHERE Id = ?", ids.fibra);
  // Overwrites the stored formula first, then saves the same copy as a new formula.
  for (bool asNew : {false, true}) {
    SCOPED_TRACE(asNew);
    // The comma operator runs the overwrite and yields ids.formula, so f names whichever formula
    // was written.
    const std::int32_t f = asNew ? dm.GuardarNFormulaTemporal(t) : (dm.GuardarFormulaTemporal(t, ids.formula), ids.formula);
    // Only maiz and protein, whose catalogue rows remain, are saved.
    EXPECT_EQ(Rows("SELECT IdI FROM RIns WHERE IdF = ?", {f}),
              std::vector<std::string>{std::to_string(ids.maiz)});
    EXPECT_EQ(Rows("SELECT IdN FROM RNut WHERE IdF = ?", {f}),
              std::vector<std::string>{std::to_string(ids.proteina)});
  }
}

TEST_F(FormulasTest, FailedSaveKeepsTheStoredRestrictions) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // A working row the stored table refuses makes the save fail after it has
  // deleted the old restrictions and written some new ones.
  dm.Db().Exec("PRAGMA ignore_check_constraints = ON");
  // With check constraints off, -1 can be put into fibra's working minimum, which the stored table
  // refuses.
  dm.Db().Execute("UPDATE TRN SET \"Min\" = -1 WHERE IdF = ? AND IdN = ?", t, ids.fibra);
  dm.Db().Exec("PRAGMA ignore_check_constraints = OFF");
  // Renames the copy so that a partly written header would show in the snapshot.
  dm.Db().Execute("UPDATE TF SET Nombre = 'Cambiada' WHERE Id = ?", t);
  const TableSnapshot before = Snapshot();
  // The save fails on the refused row.
  EXPECT_THROW(dm.GuardarFormulaTemporal(t, ids.formula), db::ConstraintError);
  // Every table is as before, and the old name stays.
  EXPECT_EQ(Snapshot(), before);
  // All four stored rows survive the failed save.
  EXPECT_EQ(StoredLimits(ids.formula).size(), 4u);
}

TEST_F(FormulasTest, ListsCopiedFromAnotherFormulaReplaceOneSideOnly) {
  // A source formula with trigo 1..9 and two nutrient rows, grasa 2..3 and protein 20..22.
  const std::int32_t source =
      AddFormula("Fuente", ids.grupo, {{ids.trigo, 1, 9}}, {{ids.grasa, 2, 3}, {ids.proteina, 20, 22}});
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // With true, only the ingredient list is replaced: trigo alone remains as 10000..90000, and both
  // nutrient rows stay.
  dm.CopiarFormulaDesde(source, t, true);
  EXPECT_EQ(Rows("SELECT IdI, \"Min\", \"Max\" FROM TRI WHERE IdF = ?", {t}),
            std::vector<std::string>{std::to_string(ids.trigo) + "|10000|90000"});
  EXPECT_EQ(Count("TRN WHERE IdF = ?", {t}), 2);
  EXPECT_EQ(Rn(t, ids.fibra), "0|50000|NULL|1");
  // With false, the nutrient list is replaced, and its rows come in new, with no result and in
  // use.
  dm.CopiarFormulaDesde(source, t, false);
  EXPECT_EQ(Rows("SELECT IdN FROM TRN WHERE IdF = ? ORDER BY IdN", {t}),
            (std::vector<std::string>{std::to_string(ids.proteina), std::to_string(ids.grasa)}));
  EXPECT_EQ(Rn(t, ids.proteina), "200000|220000|NULL|1");
}

TEST_F(FormulasTest, CatalogueCheckListsOnlyIdsWithoutAnyMembership) {
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  // ins starts with a value to show that a check finding nothing resets it to no value; nut starts
  // with none.
  std::optional<std::vector<std::int32_t>> ins = std::vector<std::int32_t>{42}, nut;
  dm.SelectAllGroupIns(ids.grupo, false);  // unticked still counts as listed
  // Every id is listed for the group, so both checks return false.
  EXPECT_FALSE(dm.CheckInsEnGrupo(t, ids.grupo, ins));
  EXPECT_FALSE(dm.CheckNutEnGrupo(t, ids.grupo, nut));
  EXPECT_FALSE(ins.has_value());
  EXPECT_FALSE(nut.has_value());

  // Removes the group's membership rows for maiz, soya and fibra.
  dm.Db().Execute("DELETE FROM EI WHERE IdG = ? AND IdI IN (?, ?)", ids.grupo, ids.maiz, ids.soya);
  dm.Db().Execute("DELETE FROM EN WHERE IdG = ? AND IdN = ?", ids.grupo, ids.fibra);
  dm.CheckInsEnGrupo(t, ids.grupo, ins);
  dm.CheckNutEnGrupo(t, ids.grupo, nut);
  // Each list holds the copy's ids that lack a membership row.
  EXPECT_EQ(ins, (std::vector<std::int32_t>{ids.maiz, ids.soya}));
  EXPECT_EQ(nut, (std::vector<std::int32_t>{ids.fibra}));
}

TEST_F(FormulasTest, PriceNameAndUnit) {
  // Starts with text to show that both outputs are overwritten.
  std::string n = "x", u = "y";
  dm.CargarPrecioNyU(ids.materiaSeca, n, u);
  EXPECT_EQ(n, "Materia Seca");
  EXPECT_EQ(u, "%");
  // For an id that does not exist, both name and unit come back empty.
  dm.CargarPrecioNyU(9999, n, u);
  EXPECT_EQ(n, "");
  EXPECT_EQ(u, "");
}

TEST_F(FormulasTest, WorkingCopiesAreEditableOnAReadOnlyFile) {
  dm.CerrarKFX();
  // Reopens the file as read-only.
  dm.SetForceReadOnly(true);
  ASSERT_TRUE(dm.AbrirKFX(path));
  ASSERT_TRUE(dm.ReadOnly());
  const TableSnapshot before = Snapshot();
  // Creating and editing a working copy is still allowed.
  const std::int32_t t = dm.GeneraFormulaTemporal(ids.formula);
  dm.LimpiarState(t);
  dm.NuevaRI(t, ids.trigo, Amount(1), Amount(2));
  // A zero maximum on grasa becomes NULL, and factor 2 turns the minimum 10000 into 20000.
  dm.NuevaRN(t, ids.grasa, Amount(1), Amount(0));
  dm.Factorizar(t, 2);
  dm.EditarRISol(t, ids.maiz, 3, Amount(50));
  EXPECT_EQ(Rn(t, ids.grasa), "20000|NULL|NULL|1");
  // Saving would write the file, so it is refused.
  EXPECT_THROW(dm.GuardarFormulaTemporal(t, ids.formula), db::DatabaseError);
  // Only the working tables changed.
  TableSnapshot after = Snapshot();
  // Drops the tables under "temp." from both snapshots, so that only the file's own tables are
  // compared.
  TableSnapshot fileBefore = before;
  for (TableSnapshot* s : {&after, &fileBefore})
    std::erase_if(*s, [](const auto& table) { return table.first.starts_with("temp."); });
  EXPECT_EQ(after, fileBefore);
  // Checks that some tables remain, so the equality above cannot hold vacuously.
  EXPECT_FALSE(fileBefore.empty());
}

}  // namespace
}  // namespace vorl::dbtest
