// Opening a .KFX file: header, format check and upgrade, working tables;
// and closing it again.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "index_check.h"
#include "kfx_copy.h"
#include "kfx_schema.h"
#include "settings_file.h"
#include "tdm_kfx.h"

namespace vorl {
namespace {

namespace fs = std::filesystem;

// Formats at or below which each upgrade step runs.
constexpr std::int32_t kWidenNamesUpTo = 200718;
constexpr std::int32_t kDropOldKeyUpTo = 200728;
constexpr std::int32_t kDropRelsUpTo = 200904;
constexpr std::int32_t kNutrientTypesUpTo = 241006;

const char* const kNoWritePermission =
    "No tiene permiso para escribir en el archivo o en su carpeta. Para hacer cambios, pida ese "
    "permiso o guarde una copia con otro nombre.";
const char* const kOpenElsewhere =
    "El archivo está abierto en otro programa o por otro usuario, y solo uno puede guardar "
    "cambios. Ciérrelo allí y vuelva a abrirlo aquí para hacer cambios.";

// The steps of an open the user may see named.
const char* const kCheckingStep = "Comprobando la base de datos...";
const char* const kUpgradingStep = "Actualizando la base de datos...";
const char* const kIndexingStep = "Preparando la base de datos...";

const char* const kDamaged =
    "El archivo de la base de datos está dañado y no se abre: sus datos no se pueden usar con seguridad. Use una "
    "copia de respaldo del archivo.\nDetalle: ";

bool Writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// What a table of the file holds, as the user knows it.
std::string TableText(const std::string& table) {
  static const std::pair<const char*, const char*> kTables[] = {
      {"Ins", "los insumos"},
      {"Nut", "los nutrientes"},
      {"Vals", "los valores de los insumos"},
      {"Grupos", "los grupos"},
      {"EI", "los insumos de los grupos"},
      {"EN", "los nutrientes de los grupos"},
      {"Formulas", "las fórmulas"},
      {"RIns", "las restricciones de insumos de las fórmulas"},
      {"RNut", "las restricciones de nutrientes de las fórmulas"},
      {"Mezclas", "las mezclas"},
      {"MIns", "los insumos de las mezclas"},
      {"Rels", "las relaciones"},
      {"DEF", "los ajustes del archivo"}};
  for (const auto& [name, holds] : kTables)
    if (table == name) return "la tabla " + table + " (" + holds + ")";
  return "la tabla " + table;
}

// The quick check's report of a value that breaks a rule of a table
// (written by another program; the file itself is sound), said in Spanish
// with the table; empty for any other report.
std::string BrokenRuleText(const std::string& verdict) {
  static constexpr std::string_view kCheck = "CHECK constraint failed in ";
  if (!verdict.starts_with(kCheck)) return {};
  const std::string what =
      TableText(verdict.substr(kCheck.size())) + " tiene un valor fuera del rango que el programa admite";
  return "El archivo no se abre: " + what +
         ", puesto allí por otro programa. Corrija ese valor con el programa que lo escribió, o use una copia de "
         "respaldo del archivo.";
}

// How a file is opened. Reading a file in write-ahead-log mode makes SQLite
// create -wal and -shm files that a read-only connection cannot remove; with
// neither there, no other connection is writing the file, and it is read as
// it stands.
db::OpenMode OpenModeFor(const std::string& file, bool readOnly) {
  if (!readOnly) return db::OpenMode::ReadWrite;
  std::ifstream in(file, std::ios::binary);
  char header[20] = {};
  const bool logged = in.read(header, sizeof header) && header[18] == 2 && header[19] == 2;
  if (logged && !fs::exists(file + "-wal") && !fs::exists(file + "-shm"))
    return db::OpenMode::ReadOnlyImmutable;
  return db::OpenMode::ReadOnly;
}

// SQLite needs to write its journal beside the file, so the folder counts too.
bool CanWrite(const std::string& file) {
  fs::path path(file);
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  return Writable(path) && Writable(folder);
}

std::optional<std::string> DefValue(db::Connection& db, std::string_view nombre) {
  db::Statement st = db.Prepare("SELECT Valor FROM DEF WHERE Nombre = ? ORDER BY rowid LIMIT 1");
  st.Bind(1, nombre);
  if (!st.Step()) return std::nullopt;
  return st.ColumnOptText(0);
}

std::int32_t VersionNumber(const std::string& text) {
  std::int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end)
    throw db::DatabaseError("Versión de base de datos no válida: " + text);
  return value;
}

// Runs one upgrade statement whose failure means the change was made before.
template <class Action>
void Tolerated(db::Connection& db, Action action) {
  db::Transaction step(db);
  try {
    action();
    step.Commit();
  } catch (const db::DatabaseError&) {
    // Undone by the step's own rollback; the upgrade goes on.
  }
}

// The columns that hold ids. The program carries ids as 32-bit integers,
// so a file with a wider one (written by another tool) would have one row
// taken for another: it is refused.
constexpr std::pair<std::string_view, std::string_view> kIdColumns[] = {
    {"Nut", "Id"},      {"Ins", "Id"},    {"Grupos", "Id"}, {"Grupos", "Precio"}, {"Formulas", "Id"},
    {"Formulas", "IdG"}, {"Mezclas", "Id"}, {"Mezclas", "IdG"}, {"Vals", "IdI"},   {"Vals", "IdN"},
    {"RNut", "IdF"},    {"RNut", "IdN"},  {"RIns", "IdF"},  {"RIns", "IdI"},      {"MIns", "IdM"},
    {"MIns", "IdI"},    {"EN", "IdG"},    {"EN", "IdN"},    {"EI", "IdG"},        {"EI", "IdI"}};

void RefuseWideIds(db::Connection& db) {
  for (const auto& [table, column] : kIdColumns) {
    db::Statement has = db.Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    has.BindAll(table, column);
    if (!has.Step()) continue;
    // Names from the fixed table above, never from the file. Two ranges an
    // index on the column finds at once (a large file has one on the ids it
    // holds most of), instead of reading every row.
    using Parts = std::initializer_list<std::string_view>;
    std::string sql = "SELECT ";
    for (std::string_view part : Parts{column, " FROM ", table, " WHERE (", column, " BETWEEN ? AND ? OR ", column,
                                       " BETWEEN ? AND ?) AND typeof(", column, ") = 'integer' LIMIT 1"})
      sql += part;
    db::Statement wide = db.Prepare(sql);
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    wide.BindAll(kLowest, std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1,
                 std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1, kHighest);
    if (!wide.Step()) continue;
    throw db::DatabaseError(
        "El archivo tiene códigos de fila más grandes de los que maneja el programa y no se abre: se "
        "confundirían unas filas con otras. Use una copia de respaldo del archivo.\nDetalle: " +
        std::string(table) + "." + std::string(column) + " = " + std::to_string(wide.ColumnInt64(0)));
  }
}

}  // namespace

void TdmKFX::OpenFile(const std::string& S, bool indexesChecked) {
  // Read-only when asked, when the user may not write the file, and when
  // another program has it open: the last save would wipe the other's.
  bool readOnly = forceReadOnly_;
  if (!readOnly && !CanWrite(S)) {
    readOnly = true;
    readOnlyReason_ = kNoWritePermission;
  }
  inUse_ = db::FileInUseMark(S, !readOnly);
  if (!readOnly && !inUse_.Writable()) {
    readOnly = true;
    readOnlyReason_ = kOpenElsewhere;
  }
  dbz_ = db::Connection(S, OpenModeFor(S, readOnly));

  // Refuse what is not one of our files before reading or changing anything:
  // a damaged file fails the check, another program's file lacks our tables.
  std::int64_t pages = 0, pageSize = 0;
  try {
    db::Statement count = dbz_.Prepare("SELECT page_count, page_size FROM pragma_page_count, "
                                       "pragma_page_size");
    if (count.Step()) {
      pages = count.ColumnInt64(0);
      pageSize = count.ColumnInt64(1);
    }
  } catch (const db::DatabaseError& e) {
    // No SQLite file at all: told as an empty file is, not as a damaged one.
    if ((e.Code() & 0xff) == SQLITE_NOTADB) throw db::DatabaseError(db::kNotOurDatabase, e.Code());
    throw;
  }
  // A cut file still opens: its page count no longer matches its size. (With
  // a write-ahead log beside it, the newest pages live in the log.)
  std::error_code ec;
  const auto size = static_cast<std::int64_t>(fs::file_size(S, ec));
  const bool hasLog = fs::exists(S + "-wal");
  if (ec || pageSize <= 0 || size % pageSize != 0 || (!hasLog && size != pages * pageSize))
    throw db::DatabaseError(
        "El archivo de la base de datos está incompleto y no se abre. Use una copia de respaldo "
        "del archivo.");
  {
    db::TProgressStep checking(progress_, dbz_.Handle(), kCheckingStep);
    // The pages, the records and their rules: SQLite's quick check.
    std::string verdict;
    {
      db::Statement check = dbz_.Prepare("PRAGMA quick_check(1)");
      verdict = check.Step() ? check.ColumnText(0) : std::string();
    }
    if (verdict != "ok") {
      const std::string broken = BrokenRuleText(verdict);
      throw db::DatabaseError(broken.empty() ? kDamaged + verdict : broken);
    }
    // Then every index against its table, as SQLite's full check does but in
    // a fraction of its time (index_check.h): the content matrix is read
    // through an index, so a damaged entry would silently become a wrong
    // nutrient value in every solve. The copy "Guardar como..." just made
    // needs no second comparison: SQLite's backup wrote it page by page from
    // this program's connection to a file whose indexes were compared when
    // it was opened and which only SQLite has written since, keeping them in
    // step with their tables; a copy that failed part way is no file at all
    // (kfx_copy.h), and the quick check above still reads all of its pages.
    if (!indexesChecked) {
      verdict = db::CompareIndexesWithTables(dbz_, &checking);
      if (!verdict.empty()) throw db::DatabaseError(kDamaged + verdict);
    }
  }
  for (std::string_view table : kfx::RequiredTables())
    if (!dbz_.TableExists(table))
      throw db::DatabaseError(db::kNotOurDatabase);
  // The program creates no triggers and no views: one found in a file was put
  // there by something else and would run inside our saves.
  db::Statement foreign =
      dbz_.Prepare("SELECT type, name FROM sqlite_schema WHERE type IN ('trigger', 'view')");
  if (foreign.Step())
    throw db::DatabaseError(
        "El archivo contiene disparadores o vistas que el programa no crea; por seguridad no se "
        "abre. Use una copia de respaldo del archivo.\nDetalle: " +
        foreign.ColumnText(0) + " " + foreign.ColumnText(1));
  RefuseWideIds(dbz_);
  // A page cache of up to 64 MB, not SQLite's 2 MB: the reads that come back
  // again and again on a large catalogue (a mix recomputed after each edit,
  // the windows' grids) find their pages in memory.
  dbz_.Exec("PRAGMA cache_size = -65536");
}

void TdmKFX::LeerDatosBase(const std::string& S) {
  db::Connection& db = Db();
  std::optional<std::string> version = DefValue(db, "AFver");
  if (!version) version = DefValue(db, "Version");
  DatabaseHeader.Version = version ? VersionNumber(*version) : 0;
  DatabaseHeader.Serie = DefValue(db, "Serie").value_or("");
  DatabaseHeader.Titulo = fs::path(S).filename().string();
  DatabaseHeader.Autor = DefValue(db, "Autor").value_or("");
  DatabaseHeader.Comentario = DefValue(db, "Comentario").value_or("");
}

void TdmKFX::StoreCurrentVersion() {
  // Always the key AFver: a version read from the old key Version must not
  // leave the file to be upgraded again at the next open.
  db::Connection& db = Db();
  const std::string current = std::to_string(kKFXVersion);
  if (db.Execute("UPDATE DEF SET Valor = ? WHERE Nombre = 'AFver'", current) == 0)
    db.Execute("INSERT INTO DEF (Nombre, Valor) VALUES (?, ?)", "AFver", current);
  DatabaseHeader.Version = kKFXVersion;
}

bool TdmKFX::CheckKFXVersion() {
  if (DatabaseHeader.Version >= kKFXVersion) return true;

  db::Connection& db = Db();
  const std::int32_t readVersion = DatabaseHeader.Version;
  {
    db::TProgressStep upgrading(progress_, db.Handle(), kUpgradingStep);
    // The whole upgrade or nothing: a failure leaves the file as it was.
    db::Transaction upgrade(db);
    try {
      if (DatabaseHeader.Version <= kWidenNamesUpTo) {
        Tolerated(db, [&] { kfx::RebuildTable(db, kfx::FindTable("Ins")); });
        Tolerated(db, [&] { kfx::RebuildTable(db, kfx::FindTable("Nut")); });
        kfx::RebuildTable(db, kfx::FindTable("Vals"));
      }
      if (DatabaseHeader.Version <= kDropOldKeyUpTo)
        db.Exec("DELETE FROM DEF WHERE Nombre = 'Version'");
      if (DatabaseHeader.Version <= kDropRelsUpTo) {
        Tolerated(db, [&] {
          db.Exec("ALTER TABLE Nut ADD COLUMN Expre TEXT CHECK (length(Expre) <= 200)");
        });
        Tolerated(db, [&] { db.Exec("DROP TABLE Rels"); });
        StoreCurrentVersion();
      }
      if (DatabaseHeader.Version <= kNutrientTypesUpTo) {
        Tolerated(db, [&] { db.Exec("UPDATE Nut SET IdT = 0 WHERE IdT > 2"); });
        StoreCurrentVersion();
      }
      if (DatabaseHeader.Version >= kKFXVersion) upgrade.Commit();
    } catch (...) {
      DatabaseHeader.Version = readVersion;
      throw;
    }
  }
  if (DatabaseHeader.Version < kKFXVersion) {
    if (host_ != nullptr)
      host_->ShowError("La base de datos que intenta cargar es incompatible con el software",
                       "Error al cargar Base de datos");
    CloseFile();
    return false;
  }
  return true;
}

void TdmKFX::GeneraTablasTemporales() {
  db::Connection& db = Db();
  db.Exec(workingTablesInMemory_ ? "PRAGMA temp_store = MEMORY" : "PRAGMA temp_store = FILE");
  db::Transaction transaction(db);
  for (const kfx::TableDef& table : kfx::WorkingTables()) kfx::CreateTable(db, table, "temp");
  transaction.Commit();
}

void TdmKFX::AddReadIndexes() {
  // A read-only file is read without them, with the same results; a file of
  // a newer format opens unchanged.
  if (dbz_.IsReadOnly() || DatabaseHeader.Version != kKFXVersion) return;
  const kfx::TableDef& vals = kfx::FindTable("Vals");
  if (!kfx::MissesIndexes(dbz_, vals)) return;
  db::TProgressStep indexing(progress_, dbz_.Handle(), kIndexingStep);
  Tolerated(dbz_, [&] { kfx::AddMissingIndexes(dbz_, vals); });
}

bool TdmKFX::AbrirKFX(const std::string& S) {
  // The callers close the current file first; never drop it from under them.
  if (dbz_.IsOpen()) return false;
  openError_.clear();
  readOnlyReason_.clear();
  const std::string file = ResolveFromProgramFolder(S);
  const std::optional<TFileIdentity> copy = std::exchange(checkedCopy_, std::nullopt);
  try {
    OpenFile(file, copy && copy == IdentityOf(file));
    LeerDatosBase(file);
    if (!CheckKFXVersion()) return false;
    AddReadIndexes();
    GeneraTablasTemporales();
  } catch (const std::exception& e) {
    openError_ = e.what();
    CloseFile();
    return false;
  }
  // Tell the main window only once the file is fully usable.
  if (host_ != nullptr) {
    host_->PostMainCmd(kMainCmdShowGroups, 0);
    host_->PostMainCmd(kMainCmdShowDatabase, 0);
    if (dbz_.IsReadOnly()) host_->PostMainCmd(kMainCmdReadOnly, 0);
  }
  return true;
}

std::optional<TdmKFX::TFileIdentity> TdmKFX::IdentityOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return TFileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::int64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void TdmKFX::GuardarComo(const std::string& target) {
  checkedCopy_.reset();
  CopiarKFX(Db(), target, progress_);
  checkedCopy_ = IdentityOf(ResolveFromProgramFolder(target));
}

void TdmKFX::CerrarKFX() {
  if (host_ != nullptr) host_->CloseChildWindows();
  FreeCachedQueries();
  if (!dbz_.IsOpen()) return;
  for (const kfx::TableDef& table : kfx::WorkingTables()) {
    try {
      dbz_.Exec("DROP TABLE IF EXISTS temp." + std::string(table.name));
    } catch (const db::DatabaseError&) {
      // The file is closed below whatever happens here; TEMP tables go with it.
    }
  }
  CloseFile();
}

void TdmKFX::CloseFile() noexcept {
  FreeCachedQueries();
  // A statement still alive keeps SQLite's hold on the file (and its locks,
  // which closing the mark's descriptor would drop): the mark stays too.
  if (dbz_.HasLiveStatements()) inUse_.Keep();
  dbz_.Close();
  inUse_.Release();
}

}  // namespace vorl
