#include "catalogue_names.h"

#include <optional>
#include <unordered_set>

#include "connection.h"
#include "database_error.h"
#include "name_limits.h"
#include "name_skeleton.h"
#include "statement.h"
#include "transaction.h"
#include "utf8.h"

namespace vorl::ops {

namespace {

std::string TableOf(TCatalogue Catalogue) { return Catalogue == TCatalogue::Ingredients ? "Ins" : "Nut"; }

// The look-alike index of a catalogue, temp.<table>Skeletons: the skeleton
// of every item's name, so that a name is checked against a catalogue of
// 10 000 by one look-up. Made in one pass at its first use in a session
// (and again when another program changed the file), then kept by TEMP
// triggers through every write of this connection, rollbacks included. The
// file itself is not touched.
std::string SkeletonIndex(db::Connection& db, TCatalogue Catalogue) {
  const std::string table = TableOf(Catalogue);
  const std::string index = table + "Skeletons";
  std::int64_t version = 0;
  {
    db::Statement read = db.Prepare("PRAGMA main.data_version");
    if (read.Step()) version = read.ColumnInt64(0);
  }
  if (db.TableExists("SkeletonIndexes")) {
    db::Statement built = db.Prepare("SELECT 1 FROM temp.SkeletonIndexes WHERE Tabla = ? AND DataVersion = ?");
    built.BindAll(table, version);
    if (built.Step()) return index;
  }
  // Names here come only from the two catalogues above, never from a file.
  db::Transaction transaction(db);
  for (const char* trigger : {"Add", "Change", "Remove"})
    db.Exec("DROP TRIGGER IF EXISTS temp." + index + trigger);
  db.Exec("DROP TABLE IF EXISTS temp." + index);
  db.Exec("CREATE TEMP TABLE " + index + " (Id INTEGER PRIMARY KEY, Skel TEXT)");
  db.Exec("CREATE INDEX temp." + index + "Skel ON " + index + " (Skel)");
  db.Exec("INSERT INTO temp." + index + " (Id, Skel) SELECT Id, VORL_SKELETON(Nombre) FROM main." + table);
  db.Exec("CREATE TEMP TRIGGER " + index + "Add AFTER INSERT ON main." + table + " BEGIN INSERT OR REPLACE INTO " +
          index + " (Id, Skel) VALUES (new.Id, VORL_SKELETON(new.Nombre)); END");
  db.Exec("CREATE TEMP TRIGGER " + index + "Change AFTER UPDATE OF Id, Nombre ON main." + table +
          " BEGIN DELETE FROM " + index + " WHERE Id = old.Id; INSERT OR REPLACE INTO " + index +
          " (Id, Skel) VALUES (new.Id, VORL_SKELETON(new.Nombre)); END");
  db.Exec("CREATE TEMP TRIGGER " + index + "Remove AFTER DELETE ON main." + table + " BEGIN DELETE FROM " + index +
          " WHERE Id = old.Id; END");
  db.Exec("CREATE TEMP TABLE IF NOT EXISTS SkeletonIndexes (Tabla TEXT PRIMARY KEY, DataVersion INTEGER)");
  db.Execute("INSERT OR REPLACE INTO temp.SkeletonIndexes (Tabla, DataVersion) VALUES (?, ?)", table, version);
  transaction.Commit();
  return index;
}

// The item other than `Id` whose name reads like `Nombre`, the first by id.
struct TTakenName {
  std::int64_t Id;
  std::string Nombre;
};
std::optional<TTakenName> ReadsLike(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre,
                                    std::int64_t Id) {
  const std::string index = SkeletonIndex(db, Catalogue);
  db::Statement find = db.Prepare("SELECT S.Id, T.Nombre FROM temp." + index + " S JOIN main." + TableOf(Catalogue) +
                                  " T ON T.Id = S.Id WHERE S.Skel = ? AND S.Id <> ? ORDER BY S.Id LIMIT 1");
  find.BindAll(kfx::NameSkeleton(Nombre), Id);
  if (!find.Step()) return std::nullopt;
  return TTakenName{find.ColumnInt64(0), find.ColumnText(1)};
}

bool NameHeld(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id) {
  db::Statement find = db.Prepare(Catalogue == TCatalogue::Ingredients
                                      ? "SELECT 1 FROM Ins WHERE Nombre = ? AND Id <> ? LIMIT 1"
                                      : "SELECT 1 FROM Nut WHERE Nombre = ? AND Id <> ? LIMIT 1");
  find.BindAll(Nombre, Id);
  return find.Step();
}

// The name item `Id` holds now; nothing for a new item or one that is gone.
std::optional<std::string> OwnName(db::Connection& db, TCatalogue Catalogue, std::int64_t Id) {
  if (Id == 0) return std::nullopt;
  db::Statement own = db.Prepare(Catalogue == TCatalogue::Ingredients ? "SELECT Nombre FROM Ins WHERE Id = ?"
                                                                      : "SELECT Nombre FROM Nut WHERE Id = ?");
  own.Bind(1, Id);
  if (!own.Step()) return std::nullopt;
  return own.ColumnText(0);
}

std::size_t NameLength(TCatalogue Catalogue) {
  return static_cast<std::size_t>(
      (Catalogue == TCatalogue::Ingredients ? kfx::kIngredientName : kfx::kNutrientName).MaxLength);
}

}  // namespace

std::string FirstFreeName(const std::function<bool(const std::string&)>& Taken, std::size_t Limit,
                          const std::string& Source, const std::string& Word) {
  for (int n = 1;; ++n) {
    std::string suffix = n == 1 ? Word : Word + " " + std::to_string(n);
    const std::size_t room = Limit - Utf8Length(suffix);
    std::string base = Utf8Prefix(Source, room);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // A row without a name gives "copia", not " copia".
    if (base.empty()) suffix.erase(0, suffix.find_first_not_of(' '));
    const std::string name = base + suffix;
    if (!Taken(name)) return name;
  }
}

std::string FirstFreeNameAmong(db::Statement& Names, std::size_t Limit, const std::string& Source,
                               const std::string& Word) {
  std::unordered_set<std::string> taken;
  while (Names.Step()) taken.insert(kfx::NameSkeleton(Names.ColumnText(0)));
  return FirstFreeName([&](const std::string& name) { return taken.contains(kfx::NameSkeleton(name)); }, Limit,
                       Source, Word);
}

void CheckNameFree(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id) {
  const std::optional<std::string> own = OwnName(db, Catalogue, Id);
  if (own == Nombre) return;
  const char* const item = Catalogue == TCatalogue::Ingredients ? "un insumo" : "un nutriente";
  if (NameHeld(db, Catalogue, Nombre, Id))
    throw db::NameTakenError(std::string("Ya existe ") + item + " llamado «" + Nombre + "». Escriba otro nombre.");
  // A name that reads like its own is a correction of it (a letter of
  // another alphabet, an invisible character), whatever the others read.
  if (own && kfx::NameSkeleton(*own) == kfx::NameSkeleton(Nombre)) return;
  if (const std::optional<TTakenName> taken = ReadsLike(db, Catalogue, Nombre, Id))
    throw db::NameTakenError(std::string("Ya existe ") + item + " llamado «" + taken->Nombre +
                             "», que se lee igual que «" + Nombre +
                             "»: los dos nombres se ven iguales aunque difieran en letras parecidas (de otro "
                             "alfabeto, o «rn» por «m») o en caracteres invisibles. Escriba otro nombre.");
}

std::string FreeCopyName(db::Connection& db, TCatalogue Catalogue, const std::string& Source) {
  return FirstFreeName([&](const std::string& name) { return ReadsLike(db, Catalogue, name, 0).has_value(); },
                       NameLength(Catalogue), Source, " copia");
}

std::string FreeNewName(db::Connection& db, TCatalogue Catalogue, const std::string& Offered) {
  return FirstFreeName([&](const std::string& name) { return ReadsLike(db, Catalogue, name, 0).has_value(); },
                       NameLength(Catalogue), Offered, "");
}

}  // namespace vorl::ops
