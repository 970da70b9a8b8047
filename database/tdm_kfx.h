#pragma once
// The database module: the one object through which every window, dialog and
// engine class reaches the open .KFX file (the global dmKFX). TdmKFX holds
// the connection and every operation of the data model; TdmWuq (tdm_wuq.h)
// adds the operations that differ by edition.
//
// Conventions of every operation:
// - a fresh statement per call (NewQuery), finalized when the call ends, also
//   on failure; only the cached statements below outlive a call;
// - parameters bound by position with '?', in the order they occur;
// - amounts bound and read as fixed-point (Currency, stored as INTEGER raw);
// - a new row's id is taken right after its own insert, before any other;
// - an operation of several statements runs in one db::Transaction;
// - database errors are not caught: they reach the window action that called.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "connection.h"
#include "database_error.h"
#include "kfx_host.h"
#include "shared_records.h"
#include "statement.h"
#include "transaction.h"

namespace vorl {

// Format version of the files this program writes and reads without upgrade.
inline constexpr std::int32_t kKFXVersion = 250309;

// Raised by ChequearNegativo.
class TNegativeValueError : public std::range_error {
public:
  using std::range_error::range_error;
};

class TdmKFX {
public:
  TdmKFX();
  virtual ~TdmKFX();
  TdmKFX(const TdmKFX&) = delete;
  TdmKFX& operator=(const TdmKFX&) = delete;

  // --- Frame ---
  // The open file's connection; throws DatabaseError when no file is open.
  db::Connection& Db();
  bool Connected() const { return dbz_.IsOpen(); }
  bool ReadOnly() const { return dbz_.IsReadOnly(); }
  // Full path of the open file ("" when closed).
  const std::string& DatabaseFileName() const { return dbz_.Path(); }

  // A fresh statement on the open file; the caller owns it.
  db::Statement NewQuery(std::string_view sql);
  // Runs a statement that takes exactly one integer.
  void SimpleQuery(std::string_view sql, std::int64_t I);

  // The application side: child windows, WM_MAIN_CMD and message boxes.
  void SetHost(TKFXHost* host) { host_ = host; }
  TKFXHost* Host() const { return host_; }

  // Opens every file read-only, as if it were not writable (tests: root
  // writes through any permission).
  void SetForceReadOnly(bool on) { forceReadOnly_ = on; }
  // Keeps the working tables TF, TRI, TRN (TEMP tables) in memory (the
  // default) or in SQLite's temporary files, for very large working copies.
  void SetWorkingTablesInMemory(bool on) { workingTablesInMemory_ = on; }
  bool WorkingTablesInMemory() const { return workingTablesInMemory_; }

  // Value-field handlers offered to the windows: a negative content is
  // refused with "No se permite un valor negativo para el contenido
  // nutricional."; PostErrorText gives the text a failed post shows and
  // whether it is a warning (duplicate key) rather than an error.
  static void ChequearNegativo(double value);
  static std::string PostErrorText(const db::DatabaseError& error, bool& warning);

  // --- Opening and closing ---
  // Opens file S, reads its header into DatabaseHeader, checks and upgrades
  // its format, creates the working tables and then posts WM_MAIN_CMD 7, 1
  // (and 14 when read-only). False on any failure, with the file closed and
  // nothing posted.
  bool AbrirKFX(const std::string& S);
  // Checks and upgrades the open file; false when refused (file closed).
  virtual bool CheckKFXVersion();
  // Creates the working tables TF, TRI, TRN.
  void GeneraTablasTemporales();
  // Closes the child windows, frees the cached statements, drops the working
  // tables and closes the file.
  void CerrarKFX();

  // --- Edition operations (bodies in TdmWuq) ---
  // Creates a new, closed database file S; false when it could not be made.
  virtual bool CrearNuevo(const std::string& S) = 0;
  // Reads VORLAF.INI into DataFolder, StartDatabase, ReportsFolder; true when
  // the settings file exists.
  virtual bool LoadIniFile() = 0;

  // Cached statements, prepared on first use and freed by CerrarKFX.
  std::unique_ptr<db::Statement> findIns;
  std::unique_ptr<db::Statement> findNut;
  std::unique_ptr<db::Statement> newRI;
  std::unique_ptr<db::Statement> newRN;

  // --- Nutrients, ingredients, groups, formulas, mixes ---

protected:
  // Reads the header rows of DEF into DatabaseHeader.
  void LeerDatosBase(const std::string& S);
  // Stores the current format version in DEF.
  void StoreCurrentVersion();
  // Frees the cached statements so no statement outlives the file.
  void FreeCachedQueries();

private:
  void OpenFile(const std::string& S);

  db::Connection dbz_;
  TKFXHost* host_ = nullptr;
  bool forceReadOnly_ = false;
  bool workingTablesInMemory_ = true;
};

// The program's single database module.
extern TdmKFX* dmKFX;

}  // namespace vorl
