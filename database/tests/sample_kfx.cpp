/*
 * Builds the sample database that the data-model tests share and reads it back for their checks.
 * The constructor creates and opens a new file in a temporary folder, then adds, in one
 * transaction, three nutrients, three ingredients with five values each, a group and a stored
 * formula, keeping their ids in `ids`. Scalar, Count and Rows run a query through the data model
 * with integer parameters, and Snapshot uses Rows to read every table of the file and of TEMP. The
 * destructor closes the file.
 */
#include "sample_kfx.h"

#include <algorithm>

namespace vorl::dbtest {

Currency Amount(double v) { return Currency::FromDouble(v); }

SampleKfxTest::SampleKfxTest() {
  dm.SetHost(&host);
  path = folder.File("MUESTRA.KFX");
  // Thrown so that Google Test reports a fixture failure instead of running tests on a file that
  // failed to create or open.
  if (!dm.CrearNuevo(path) || !dm.AbrirKFX(path)) throw std::runtime_error("sample file");
  host.Take();
  // Durability is not under test here: keep the many small writes quick.
  dm.Db().Exec("PRAGMA synchronous = OFF");
  // The whole build commits once, after the formula is saved.
  db::Transaction building(dm.Db());

  // A new file already has these two nutrients, so they are found by name rather than created.
  ids.precio = dm.GetIdNutriente("Precio");
  ids.materiaSeca = dm.GetIdNutriente("Materia Seca");
  dm.NuevoNutriente("Proteína", "%", 0);
  dm.NuevoNutriente("Grasa", "%", 0);
  dm.NuevoNutriente("Fibra", "%", 0);
  ids.proteina = dm.GetIdNutriente("Proteína");
  ids.grasa = dm.GetIdNutriente("Grasa");
  ids.fibra = dm.GetIdNutriente("Fibra");

  struct Content {
    const char* name;
    double price, ms, proteina, grasa, fibra;
  };
  const Content contents[] = {{"Maíz", 0.25, 88, 8.5, 3.8, 2.2},
                              {"Soya", 0.48, 89, 46, 1.5, 6},
                              {"Trigo", 0.3, 87, 12, 1.9, 2.8}};
  // Pointers into `ids`, in the same order as `contents`, so the loop stores each new ingredient's
  // id in its matching field.
  std::int32_t* ingredientIds[] = {&ids.maiz, &ids.soya, &ids.trigo};
  for (int i = 0; i < 3; ++i) {
    const Content& c = contents[i];
    std::int32_t id = dm.NuevoInsumo(c.name);
    *ingredientIds[i] = id;
    // Five values per ingredient. For example, soya gets price 0.48 and grasa 1.5.
    dm.AddValor(id, ids.precio, Amount(c.price));
    dm.AddValor(id, ids.materiaSeca, Amount(c.ms));
    dm.AddValor(id, ids.proteina, Amount(c.proteina));
    dm.AddValor(id, ids.grasa, Amount(c.grasa));
    dm.AddValor(id, ids.fibra, Amount(c.fibra));
  }

  ids.grupo = AddGroup("Aves");
  ids.formula = AddFormula("Inicio", ids.grupo, {{ids.maiz, 10, 60}, {ids.soya, 0, 0}},
                           {{ids.proteina, 18, std::nullopt}, {ids.fibra, 0, 5}});
  building.Commit();
}

SampleKfxTest::~SampleKfxTest() { dm.CerrarKFX(); }

std::int32_t SampleKfxTest::AddGroup(const std::string& name) {
  db::Connection& db = dm.Db();
  db.Execute("INSERT INTO Grupos (Nombre, Precio) VALUES (?, ?)", name, ids.precio);
  auto group = static_cast<std::int32_t>(db.LastInsertRowId());
  dm.AddEIENToGroup(group);
  return group;
}

std::int32_t SampleKfxTest::AddFormula(const std::string& name, std::int32_t group,
                                       const std::vector<Limit>& ingredients,
                                       const std::vector<Limit>& nutrients) {
  std::int32_t f = dm.NuevaFormula(name, group);
  // Limits are written into a working copy of the new, empty formula and only reach the stored
  // formula when GuardarFormulaTemporal copies them back.
  std::int32_t t = dm.GeneraFormulaTemporal(f);
  for (const Limit& l : ingredients) dm.NuevaRI(t, l.id, Amount(l.min), Amount(l.max.value_or(0)));
  for (const Limit& l : nutrients) {
    dm.NuevaRN(t, l.id, Amount(l.min), Amount(l.max.value_or(0)));
    // A nutrient without a maximum is first written with 0 and then set to NULL in TRN. This gives
    // proteína 18..NULL in the stored formula.
    if (!l.max) dm.Db().Execute("UPDATE TRN SET \"Max\" = NULL WHERE IdF = ? AND IdN = ?", t, l.id);
  }
  dm.GuardarFormulaTemporal(t, f);
  return f;
}

namespace {

db::Statement Bound(TdmKFX& dm, const std::string& sql, const std::vector<std::int64_t>& args) {
  db::Statement st = dm.NewQuery(sql);
  // Parameters are bound by position starting at 1, all as 64-bit integers.
  for (std::size_t i = 0; i < args.size(); ++i) st.Bind(static_cast<int>(i) + 1, args[i]);
  return st;
}

std::string RowText(const db::Statement& st) {
  std::string line;
  for (int c = 0; c < st.ColumnCount(); ++c) {
    if (c) line += '|';
    // A NULL cell becomes the text "NULL" and cells are joined with '|', as in "3|50000|NULL|1".
    line += st.IsNull(c) ? "NULL" : st.ColumnText(c);
  }
  return line;
}

}  // namespace

std::optional<std::int64_t> SampleKfxTest::Scalar(const std::string& sql,
                                                  std::vector<std::int64_t> args) {
  db::Statement st = Bound(dm, sql, args);
  // A query with no row also gives nullopt, so callers cannot tell it from a NULL value.
  if (!st.Step()) return std::nullopt;
  return st.ColumnOptInt64(0);
}

std::int64_t SampleKfxTest::Count(const std::string& sql, std::vector<std::int64_t> args) {
  // `sql` is what follows FROM, for example "Ins WHERE IdI = ?". COUNT(*) always yields a row, so
  // the -1 only stands in for a query that returned none.
  return Scalar("SELECT COUNT(*) FROM " + sql, std::move(args)).value_or(-1);
}

std::vector<std::string> SampleKfxTest::Rows(const std::string& sql,
                                             std::vector<std::int64_t> args) {
  db::Statement st = Bound(dm, sql, args);
  std::vector<std::string> rows;
  while (st.Step()) rows.push_back(RowText(st));
  return rows;
}

// Tables are listed from each schema's sqlite_master, which includes sqlite_sequence, so id
// counters are compared along with the data; indexes and triggers are not. Rows are sorted, so two
// snapshots are equal whenever they hold the same rows, in whatever order the tables return them.
TableSnapshot SampleKfxTest::Snapshot() {
  TableSnapshot snapshot;
  for (const char* schema : {"main", "temp"}) {
    std::vector<std::string> tables =
        Rows(std::string("SELECT name FROM ") + schema + ".sqlite_master WHERE type = 'table' ORDER BY name");
    for (const std::string& table : tables) {
      std::string qualified = std::string(schema) + "." + table;
      std::vector<std::string> rows = Rows("SELECT * FROM " + qualified);
      std::sort(rows.begin(), rows.end());
      snapshot[qualified] = std::move(rows);
    }
  }
  return snapshot;
}

}  // namespace vorl::dbtest
