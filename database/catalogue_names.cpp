#include "catalogue_names.h"

#include "connection.h"
#include "database_error.h"
#include "name_limits.h"
#include "statement.h"
#include "utf8.h"

namespace vorl::ops {

namespace {

bool NameHeld(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id) {
  db::Statement find = db.Prepare(Catalogue == TCatalogue::Ingredients
                                      ? "SELECT 1 FROM Ins WHERE Nombre = ? AND Id <> ? LIMIT 1"
                                      : "SELECT 1 FROM Nut WHERE Nombre = ? AND Id <> ? LIMIT 1");
  find.BindAll(Nombre, Id);
  return find.Step();
}

bool KeepsOwnName(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id) {
  if (Id == 0) return false;
  db::Statement own = db.Prepare(Catalogue == TCatalogue::Ingredients ? "SELECT 1 FROM Ins WHERE Id = ? AND Nombre = ?"
                                                                      : "SELECT 1 FROM Nut WHERE Id = ? AND Nombre = ?");
  own.BindAll(Id, Nombre);
  return own.Step();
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

void CheckNameFree(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id) {
  if (!NameHeld(db, Catalogue, Nombre, Id) || KeepsOwnName(db, Catalogue, Nombre, Id)) return;
  throw db::InputError(std::string(Catalogue == TCatalogue::Ingredients ? "Ya existe un insumo llamado «"
                                                                        : "Ya existe un nutriente llamado «") +
                       Nombre + "». Escriba otro nombre.");
}

std::string FreeCopyName(db::Connection& db, TCatalogue Catalogue, const std::string& Source) {
  return FirstFreeName([&](const std::string& name) { return NameHeld(db, Catalogue, name, 0); },
                       NameLength(Catalogue), Source, " copia");
}

std::string FreeNewName(db::Connection& db, TCatalogue Catalogue, const std::string& Offered) {
  return FirstFreeName([&](const std::string& name) { return NameHeld(db, Catalogue, name, 0); },
                       NameLength(Catalogue), Offered, "");
}

}  // namespace vorl::ops
