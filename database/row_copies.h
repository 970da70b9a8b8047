#pragma once
// Copies of stored formulas and mixes with their child rows, shared by the
// single copies and the copy of a whole group. Run inside the caller's
// transaction; every child row takes the id its own parent insert produced.
// A copy made beside its original, in the same group, takes a name that
// reads like no other formula's (mix's) of the group ("Inicio copia",
// "Inicio copia 2", ...), so that the two can be told apart in every list; a
// copy into another group keeps its name.
#include <cstdint>
#include <optional>

#include "connection.h"
#include "statement.h"

namespace vorl::ops {

class TFormulaCopier {
public:
  explicit TFormulaCopier(db::Connection& db);
  // Copies formula F with its restrictions into Grupo (its own group, under
  // a free name, when empty); `missing` is the error when F does not exist.
  std::int32_t Copy(std::int32_t F, std::optional<std::int32_t> Grupo, const char* missing);

private:
  db::Connection& db_;
  db::Statement formula_, ins_, nut_;
};

class TMixCopier {
public:
  explicit TMixCopier(db::Connection& db);
  // Copies mix M with its ingredient rows (Red is not carried over), as
  // TFormulaCopier copies a formula.
  std::int32_t Copy(std::int32_t M, std::optional<std::int32_t> Grupo, const char* missing);

private:
  db::Connection& db_;
  db::Statement mix_, items_;
};

}  // namespace vorl::ops
