/*
 * Implements the module's frame: the global dmKFX, access to the open connection (throwing
 * DatabaseError when none is open), fresh or cached statements, and the value-field handlers.
 * Cached statements stay until FreeCachedQueries clears them.
 */
#include "tdm_kfx.h"

namespace vorl {

TdmKFX* dmKFX = nullptr;

TdmKFX::TdmKFX() = default;

TdmKFX::~TdmKFX() {
  // Statements first: none may outlive the connection.
  CloseFile();
}

db::Connection& TdmKFX::Db() {
  if (!dbz_.IsOpen()) throw db::DatabaseError("No hay una base de datos abierta.");
  return dbz_;
}

db::Statement TdmKFX::NewQuery(std::string_view sql) { return Db().Prepare(sql); }

db::Statement& TdmKFX::KeptQuery(std::string_view sql) {
  // Each Statement lives behind a unique_ptr, so the returned reference stays valid as the map
  // grows, until FreeCachedQueries.
  auto at = keptQueries_.find(std::string(sql));
  if (at != keptQueries_.end()) return *at->second;
  auto st = std::make_unique<db::Statement>(NewQuery(sql));
  return *keptQueries_.emplace(std::string(sql), std::move(st)).first->second;
}

void TdmKFX::SimpleQuery(std::string_view sql, std::int64_t I) {
  db::Statement query = NewQuery(sql);
  query.Bind(1, I);
  query.Execute();
}

void TdmKFX::ChequearNegativo(double value) {
  if (value < 0)
    throw TNegativeValueError("No se permite un valor negativo para el contenido nutricional.");
}

std::string TdmKFX::PostErrorText(const db::DatabaseError& error, bool& warning) {
  // Only a duplicate key counts as a warning; any other error shows its own text.
  warning = dynamic_cast<const db::DuplicateKeyError*>(&error) != nullptr;
  if (warning) return "El dato ya existe, favor escoja otro insumo";
  return error.what();
}

void TdmKFX::FreeCachedQueries() {
  findIns.reset();
  findNut.reset();
  newRI.reset();
  newRN.reset();
  keptQueries_.clear();
  keptMatrix_.reset();
}

}  // namespace vorl
