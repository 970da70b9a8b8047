#pragma once
// One item per name in the nutrient and the ingredient catalogue: a second
// item of one name would be invisible to E('...'), to pastes by name and to
// the pickers' searches. Nor may a name read like another on screen
// ("Trigo" and "Тrigo" with a Cyrillic Т, or followed by a variation
// selector; kfx::NameSkeleton): the user could not tell which one a look-up
// finds. Files that already hold such pairs keep working: an item may always
// keep the name it has, or correct it to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vorl::db {
class Connection;
class Statement;
}

namespace vorl::ops {

enum class TCatalogue { Nutrients, Ingredients };

// Refuses (db::InputError) a name that an item of the catalogue other than
// `Id` holds (0: a new item), unless item `Id` already bears it: "Ya existe
// un insumo llamado «Calcio». ..."; and one that reads like the name of such
// an item, unless it reads like item `Id`'s own, naming that item.
void CheckNameFree(db::Connection& db, TCatalogue Catalogue, const std::string& Nombre, std::int64_t Id = 0);

// The name a copy of an item named `Source` takes: "<Source> copia", then
// "<Source> copia 2", 3, ..., the first that reads like no item's name, with
// `Source` cut so that the whole fits the catalogue's name length.
std::string FreeCopyName(db::Connection& db, TCatalogue Catalogue, const std::string& Source);

// The first name `Taken` does not hold among `Source` + `Word`, then
// `Source` + `Word` + " 2", " 3", ..., with `Source` cut so that the whole
// has at most `Limit` characters.
std::string FirstFreeName(const std::function<bool(const std::string&)>& Taken, std::size_t Limit,
                          const std::string& Source, const std::string& Word);

// FirstFreeName among the names in the first column of `Names` (a
// statement ready to step): the first that reads like none of them. The
// copies of groups, formulas and mixes, and the mixes made from a formula,
// are named by it.
std::string FirstFreeNameAmong(db::Statement& Names, std::size_t Limit, const std::string& Source,
                               const std::string& Word);

// The name a new item is offered: `Offered` ("Nuevo insumo"), else
// "<Offered> 2", 3, ..., the first that reads like no item's name, within
// the name length.
std::string FreeNewName(db::Connection& db, TCatalogue Catalogue, const std::string& Offered);

}  // namespace vorl::ops
