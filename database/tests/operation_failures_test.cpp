// Every operation of several statements is all or nothing: a failure of its
// last statement leaves the file and the working tables as they were.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue_rows.h"
#include "group_rows.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

// One parameter of the suite: `name` names the generated test, `table` and `event` say which
// statement the connection's trigger refuses, and `run` performs the operation.
struct FailureCase {
  const char* name;
  // The statement to refuse: a table and the kind of change.
  const char* table;
  // Pasted straight after the trigger's name, so it carries the timing and the kind together, as
  // in "BEFORE INSERT"; `table` carries its schema, main or temp.
  const char* event;
  // Gets the id of the mix and of the working copy that the test body builds. Cases that act on
  // neither ignore those two ids.
  std::function<void(TdmWuq&, const SampleIds&, std::int32_t mix, std::int32_t working)> run;
};

// Google Test finds this overload when it prints a parameter, so a failure shows the case's name
// rather than the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Google Test builds a new fixture for each case, so every operation starts from its own fresh
// sample file.
class OperationFailuresTest : public SampleKfxTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OperationFailuresTest, LeavesEverythingAsItWas) {
  const FailureCase& c = GetParam();
  // A mix of maíz 60 and soya 40 priced by `precio`, so the cases on mixes have rows to copy,
  // recalculate or delete.
  const std::int32_t mix = dm.NuevaMezcla("Mezcla", ids.grupo);
  dm.NuevaMI(mix, ids.maiz, ids.precio, Amount(60));
  dm.NuevaMI(mix, ids.soya, ids.precio, Amount(40));
  PorcentajesMezcla(dm, mix, Amount(100));  // the shares, as the mix window keeps them
  // Gives the recalculation cases something to rewrite, so the EXPECT_NE below can hold for them
  // once the trigger is gone.
  dm.CambiarValor(ids.soya, ids.precio, Amount(0.5));  // costs now out of date
  const std::int32_t working = dm.GeneraFormulaTemporal(ids.formula);
  dm.EditarRISol(working, ids.maiz, 3, Amount(60));
  // Run before the snapshot, so whatever this sets up is already in `before` and cannot count as a
  // difference.
  dm.EnsureMixContentTable();

  // A trigger of the connection only (not stored in the file) refuses the
  // operation's last change, after its earlier statements have run.
  dm.Db().Exec(std::string("CREATE TEMP TRIGGER refuse ") + c.event + " ON " + c.table +
               " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // Taken after the trigger exists. Snapshot reads only the rows of tables, so the trigger itself
  // never shows in the comparison.
  const TableSnapshot before = Snapshot();
  // The RAISE(ABORT) reaches the caller as db::DatabaseError. The equality that follows shows that
  // the statements run before the refused one were undone too.
  EXPECT_THROW(c.run(dm, ids, mix, working), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);

  // Without the trigger the same operation goes through.
  dm.Db().Exec("DROP TRIGGER temp.refuse");
  // The same call on the same state must now succeed and change some table. Otherwise the equality
  // above would prove nothing for an operation that never reaches the refused table.
  EXPECT_NO_THROW(c.run(dm, ids, mix, working));
  EXPECT_NE(Snapshot(), before);
}

// In each case the refused table is one the operation writes after its other statements.
// Operations on a working copy are refused on its TEMP tables (TRN, TRI, DET), the others on the
// file's tables.
const FailureCase kCases[] = {
    {"NuevoInsumo", "main.EI", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t) { dm.NuevoInsumo("Sorgo"); }},
    {"NuevoNutriente", "main.EN", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t) { dm.NuevoNutriente("Lisina", "%", 0); }},
    {"CopiarInsumo", "main.EI", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.CopiarInsumo(ids.maiz); }},
    {"CopiarNutriente", "main.EN", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.CopiarNutriente(ids.grasa); }},
    {"EliminaValoresInsumo", "main.MIns", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.EliminaValoresInsumo(ids.maiz); }},
    {"EliminaValoresNutriente", "main.RNut", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.EliminaValoresNutriente(ids.fibra); }},
    {"AddEIENToGroup", "main.EN", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t) { dm.AddEIENToGroup(99); }},
    {"CopiarGrupo", "main.MIns", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.CopiarGrupo(ids.grupo); }},
    {"EliminaValoresGrupo", "main.EN", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.EliminaValoresGrupo(ids.grupo); }},
    {"CopiarFormula", "main.RNut", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.CopiarFormula(ids.formula); }},
    {"EliminaFormula", "main.Formulas", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.EliminaFormula(ids.formula); }},
    {"GeneraFormulaTemporal", "temp.TRN", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { dm.GeneraFormulaTemporal(ids.formula); }},
    {"LimpiarState", "temp.TRN", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t t) { dm.LimpiarState(t); }},
    {"GuardarFormulaTemporal", "main.RNut", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t t) { dm.GuardarFormulaTemporal(t, ids.formula); }},
    {"GuardarNFormulaTemporal", "main.RNut", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t t) { dm.GuardarNFormulaTemporal(t); }},
    {"CopiarFormulaDesde", "temp.TRI", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t t) { dm.CopiarFormulaDesde(ids.formula, t, true); }},
    {"Factorizar", "temp.TRN", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds&, std::int32_t, std::int32_t t) { dm.Factorizar(t, 2); }},
    {"CrearMezcla", "main.MIns", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t t) { dm.CrearMezcla(t, ids.grupo, ids.precio, "M"); }},
    {"CalculaCostoMezcla", "main.MIns", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t m, std::int32_t) { dm.CalculaCostoMezcla(m, ids.precio); }},
    {"LlevarATotal", "main.MIns", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds&, std::int32_t m, std::int32_t) { dm.LlevarATotal(m, Amount(500)); }},
    {"AddNutsATabla", "temp.DET", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t m, std::int32_t) { dm.AddNutsATabla(m, ids.grupo); }},
    {"CopiarMezcla", "main.MIns", "BEFORE INSERT",
     [](TdmWuq& dm, const SampleIds&, std::int32_t m, std::int32_t) { dm.CopiarMezcla(m); }},
    {"EliminaMezcla", "main.Mezclas", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds&, std::int32_t m, std::int32_t) { dm.EliminaMezcla(m); }},
    // A new pair is added, then the change of an existing one is refused.
    {"AddorChgValores", "main.Vals", "BEFORE UPDATE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) {
       // Maíz has no value for nutrient 999 in the sample, so it is the new pair. Soya–grasa was
       // given 1.5 by the fixture, so writing 2 over it is the UPDATE that the trigger refuses.
       const TValueWrite values[] = {{ids.maiz, 999, Amount(1)}, {ids.soya, ids.grasa, Amount(2)}};
       AddorChgValores(dm, values);
     }},
    {"EliminarNutriente", "main.Nut", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { EliminarNutriente(dm, ids.fibra); }},
    {"EliminarInsumo", "main.Ins", "BEFORE DELETE",
     [](TdmWuq& dm, const SampleIds& ids, std::int32_t, std::int32_t) { EliminarInsumo(dm, ids.maiz); }},
};

// The generator names each test after its case, so a name must be unique and made only of letters,
// digits and underscores. Every name in kCases meets this.
INSTANTIATE_TEST_SUITE_P(MultiStatementOperations, OperationFailuresTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

// What a new row is told when its table's counter is past the ids the
// program takes; Words names the table's rows.
std::string CounterRefusal(const std::string& Words) {
  // Tests compare this text with EXPECT_EQ, so any change of wording in the program's message must
  // be made here too. Words appears twice. The number 2147483647 is the largest signed 32-bit
  // value.
  return "No se pueden crear más " + Words + " en esta base de datos: el contador de códigos de la tabla de " +
         Words +
         " pasó del código más alto que admite el programa (2147483647), probablemente porque otra "
         "herramienta modificó el archivo. Abra una copia de seguridad anterior a ese cambio, o pida a "
         "quien lo modificó que deje ese contador por debajo de ese código.";
}

// Another tool left a table's id counter past 32 bits: the new row is
// refused with advice that names the table in the user's words, and
// nothing is written.
TEST_F(SampleKfxTest, ACounterPast32BitsIsRefusedNamingTheTable) {
  // `table` is the row's name in main.sqlite_sequence; `words` is the plural that the message must
  // contain.
  struct Case {
    const char* table;
    const char* words;
    std::function<void(TdmWuq&, const SampleIds&)> run;
  };
  const Case cases[] = {
      {"Ins", "insumos", [](TdmWuq& dm, const SampleIds&) { dm.NuevoInsumo("Sorgo"); }},
      {"Nut", "nutrientes", [](TdmWuq& dm, const SampleIds&) { dm.NuevoNutriente("Lisina", "%", 0); }},
      {"Formulas", "fórmulas", [](TdmWuq& dm, const SampleIds& ids) { dm.NuevaFormula("Engorde", ids.grupo); }},
      {"Mezclas", "mezclas", [](TdmWuq& dm, const SampleIds& ids) { dm.NuevaMezcla("Mezcla", ids.grupo); }},
      {"Grupos", "grupos", [](TdmWuq& dm, const SampleIds&) { InsertarGrupo(dm, "Ponedoras", std::nullopt); }},
  };
  // All cases share one fixture and each raised counter is left in place, which the check after
  // the loop relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // An AUTOINCREMENT table gets its counter row only at its first insert. When the UPDATE finds
    // no row, one is inserted. 4294967298 is 2^32 + 2, past both the signed and the unsigned
    // 32-bit range.
    if (dm.Db().Execute("UPDATE main.sqlite_sequence SET seq = 4294967298 WHERE name = ?", c.table) == 0)
      dm.Db().Execute("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, 4294967298)", c.table);
    // Taken after the counter is raised, so the counter is part of `before`; a new row or a moved
    // counter would show as a difference.
    const TableSnapshot before = Snapshot();
    try {
      c.run(dm, ids);
      // Reached only when the operation returned normally.
      ADD_FAILURE() << "not refused";
    } catch (const db::DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), CounterRefusal(c.words));
    }
    // Checked whether or not the operation threw.
    EXPECT_EQ(Snapshot(), before);
  }
  // Two counters at the number given: the message cannot tell which table.
  dm.Db().Execute("UPDATE main.sqlite_sequence SET seq = 4294967299 WHERE name = 'Nut'");
  try {
    dm.NuevoInsumo("Sorgo");
    ADD_FAILURE() << "not refused";
  } catch (const db::DatabaseError& e) {
    // Only the start is pinned, with "registros" and "una de sus tablas" in place of a table's
    // name.
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "No se pueden crear más registros en esta base de datos: el contador de códigos de una de sus tablas pasó"))
        << e.what();
  }
}

// A counter at the largest id SQLite keeps makes SQLite answer "disk full":
// the refusal says what holds instead, as for a counter past 32 bits, and
// nothing is written.
TEST_F(SampleKfxTest, ACounterAtTheLargestIdIsNoFullDisk) {
  // `schema` is needed because the working copy's counter lives in temp.sqlite_sequence, not in
  // the file.
  struct Case {
    const char* schema;
    const char* table;
    const char* words;
    std::function<void(TdmWuq&, const SampleIds&)> run;
  };
  const Case cases[] = {
      {"main", "Ins", "insumos", [](TdmWuq& dm, const SampleIds&) { dm.NuevoInsumo("Sorgo"); }},
      {"main", "Ins", "insumos", [](TdmWuq& dm, const SampleIds& ids) { dm.CopiarInsumo(ids.maiz); }},
      {"main", "Nut", "nutrientes", [](TdmWuq& dm, const SampleIds&) { dm.NuevoNutriente("Lisina", "%", 0); }},
      {"main", "Nut", "nutrientes", [](TdmWuq& dm, const SampleIds& ids) { dm.CopiarNutriente(ids.fibra); }},
      {"main", "Formulas", "fórmulas", [](TdmWuq& dm, const SampleIds& ids) { dm.NuevaFormula("Engorde", ids.grupo); }},
      {"main", "Formulas", "fórmulas", [](TdmWuq& dm, const SampleIds& ids) { dm.CopiarFormula(ids.formula); }},
      {"main", "Mezclas", "mezclas", [](TdmWuq& dm, const SampleIds& ids) { dm.NuevaMezcla("Mezcla", ids.grupo); }},
      {"main", "Grupos", "grupos", [](TdmWuq& dm, const SampleIds&) { InsertarGrupo(dm, "Ponedoras", std::nullopt); }},
      {"main", "Grupos", "grupos", [](TdmWuq& dm, const SampleIds& ids) { dm.CopiarGrupo(ids.grupo); }},
      {"temp", "TF", "fórmulas", [](TdmWuq& dm, const SampleIds& ids) { dm.GeneraFormulaTemporal(ids.formula); }},
  };
  // Every counter exists: the working copy's too.
  dm.GeneraFormulaTemporal(ids.formula);
  // The fixture makes no mix, so the Mezclas counter row exists only after this first insert.
  // Without it the read of the kept value would find no row.
  dm.NuevaMezcla("Mezcla", ids.grupo);
  for (const Case& c : cases) {
    // Ins, Nut, Formulas and Grupos each appear twice, so the position in `cases` (0 to 9) tells
    // them apart.
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(&c - cases));
    const std::string sequence = std::string(c.schema) + ".sqlite_sequence";
    // Kept so that each case can restore its counter afterwards; the two cases on the same table
    // then both start from the real value.
    const std::int64_t kept = *Scalar("SELECT seq FROM " + sequence + " WHERE name = '" + c.table + "'");
    // 9223372036854775807 is 2^63 − 1, the largest rowid SQLite allows. With the counter there, an
    // AUTOINCREMENT insert fails, and SQLite reports that as a full database.
    dm.Db().Execute("UPDATE " + sequence + " SET seq = 9223372036854775807 WHERE name = ?", c.table);
    const TableSnapshot before = Snapshot();
    try {
      c.run(dm, ids);
      ADD_FAILURE() << "not refused";
    } catch (const db::DatabaseError& e) {
      // The refusal must give the counter's message, the same as for a counter past 32 bits,
      // rather than one about the disk.
      EXPECT_EQ(std::string(e.what()), CounterRefusal(c.words));
    }
    EXPECT_EQ(Snapshot(), before);
    dm.Db().Execute("UPDATE " + sequence + " SET seq = ? WHERE name = ?", kept, c.table);
  }
}

}  // namespace
}  // namespace vorl::dbtest
