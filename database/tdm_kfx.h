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
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "connection.h"
#include "database_error.h"
#include "file_in_use_mark.h"
#include "kfx_host.h"
#include "progress.h"
#include "shared_records.h"
#include "statement.h"
#include "transaction.h"

namespace vorl {

// A factor that would take a working formula's limit out of an amount's
// range; the message names the limit, LargestFactor is the largest factor
// every limit of the formula takes.
class TFactorRangeError : public CurrencyError {
public:
  TFactorRangeError(const std::string& what, double largestFactor)
      : CurrencyError(what), LargestFactor(largestFactor) {}
  double LargestFactor;
};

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
  // Why the open file is read-only, for the line under "Base de datos en
  // modo lectura." ("" when writable or opened read-only on request).
  const std::string& ReadOnlyReason() const { return readOnlyReason_; }
  // Full path of the open file ("" when closed).
  const std::string& DatabaseFileName() const { return dbz_.Path(); }

  // A fresh statement on the open file; the caller owns it.
  db::Statement NewQuery(std::string_view sql);
  // The statement of text sql, prepared once while the file is open and kept
  // among the cached statements: for paths that run the same statements on
  // every solve. Use it through TKeptQuery, which resets it after each use.
  db::Statement& KeptQuery(std::string_view sql);

  // The last content matrix the engine binding read, with what it was read
  // for and the file's data version then: solving again while the file
  // holds the same data (limits edited in the working copy, the sort
  // changed) needs no second reading of Vals. Dropped with the file.
  struct TKeptMatrix {
    std::uint32_t dataVersion = 0;
    std::vector<std::int32_t> key;
    std::vector<double> values;
  };
  const TKeptMatrix* KeptMatrix() const { return keptMatrix_ ? &*keptMatrix_ : nullptr; }
  void KeepMatrix(TKeptMatrix matrix) { keptMatrix_ = std::move(matrix); }
  // Runs a statement that takes exactly one integer.
  void SimpleQuery(std::string_view sql, std::int64_t I);

  // The application side: child windows, WM_MAIN_CMD and message boxes.
  void SetHost(TKFXHost* host) { host_ = host; }
  TKFXHost* Host() const { return host_; }
  // Where long operations (opening, copying, and what the windows do at
  // length) show their step and how far they are; none: nowhere.
  void SetProgress(db::TProgress* progress) { progress_ = progress; }
  db::TProgress* Progress() const { return progress_; }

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
  // Why the last AbrirKFX returned false, for the line under the caller's
  // own message ("" when it did not fail or the reason is unknown).
  const std::string& OpenError() const { return openError_; }
  // Checks and upgrades the open file; false when refused (file closed).
  virtual bool CheckKFXVersion();
  // "Guardar como...": copies the open file to `target` through SQLite's
  // backup (kfx_copy.h: never replaces a file, a failure leaves none),
  // showing how far the copy is. The file stays open.
  void GuardarComo(const std::string& target);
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
  // I is an ingredient id, N a nutrient id, G/Grupo a group, F a formula
  // (stored or working, as each says), M a mix. Operations of several
  // statements run in one transaction: a failure leaves the file as it was.

  // Content matrix: the value of nutrient N in ingredient I.
  // A price no mix of ingredient I can cost is refused before writing
  // (TMixRangeError); `Doing` opens the refusal.
  void AddValor(std::int32_t I, std::int32_t N, Currency Valor,
                const std::string& Doing = "Guardar el valor");  // duplicate: DuplicateKeyError
  void CambiarValor(std::int32_t I, std::int32_t N, Currency Valor, const std::string& Doing = "Guardar el valor");
  void AddorChgValor(std::int32_t I, std::int32_t N, Currency Valor, const std::string& Doing = "Guardar el valor");
  void DelValor(std::int32_t I, std::int32_t N);
  Currency GetValor(std::int32_t I, std::int32_t N);  // 0 when there is no value
  // Id by name, 0 when none.
  std::int32_t GetIdInsumo(const std::string& S);
  std::int32_t GetIdNutriente(const std::string& S);

  // Nutrients and ingredients; new and copied ones join every group, ticked
  // (a new nutrient only when Tipo is 0).
  std::int32_t NuevoNutriente(const std::string& Nombre, const std::string& Unidad, std::int32_t Tipo);
  std::int32_t NuevoInsumo(const std::string& Nombre);
  std::int32_t CopiarInsumo(std::int32_t Ins);
  std::int32_t CopiarNutriente(std::int32_t Nut);
  // Dependent rows of an ingredient or nutrient about to be deleted.
  void EliminaValoresInsumo(std::int32_t Ins);
  void EliminaValoresNutriente(std::int32_t Nut);

  // Groups and their ingredient (EI) and nutrient (EN) catalogues.
  void AddEI(std::int32_t Ins);
  void AddEN(std::int32_t Nut);
  void AddEIENToGroup(std::int32_t Gr);
  void CambiarEI(std::int32_t Grupo, std::int32_t Ins);
  void CambiarEN(std::int32_t Grupo, std::int32_t Ins);
  void SelectAllGroupIns(std::int32_t G, bool Valor);
  void SelectAllGroupNut(std::int32_t G, bool Valor);
  // Moves formula (Tabla 1) or mix (Tabla 2) Codigo into group Grupo.
  void CambiarGrupo(std::int32_t Codigo, std::int32_t Grupo, std::int32_t Tabla);
  std::int32_t CopiarGrupo(std::int32_t Grupo);
  void EliminaValoresGrupo(std::int32_t Gr);

  // Stored formulas.
  std::int32_t NuevaFormula(const std::string& Nombre, std::int32_t Grupo);
  std::int32_t CopiarFormula(std::int32_t F);
  void EliminaFormula(std::int32_t F);

  // Working copies (TF, TRI, TRN) of the open formula windows.
  std::int32_t GeneraFormulaTemporal(std::int32_t F);
  void LimpiarState(std::int32_t F);
  virtual void GuardarFormulaTemporal(std::int32_t T, std::int32_t D);
  std::int32_t GuardarNFormulaTemporal(std::int32_t T);
  void CopiarFormulaDesde(std::int32_t fd, std::int32_t FH, bool Ins);
  // Every nutrient limit of working formula Formula times Factor. A limit
  // that would leave an amount's range is refused before anything is written
  // (TFactorRangeError, naming it and the largest factor allowed).
  void Factorizar(std::int32_t Formula, double Factor);
  void NuevaRI(std::int32_t F, std::int32_t I, Currency Min, Currency Max);
  void NuevaRN(std::int32_t F, std::int32_t I, Currency Min, Currency Max);
  void EditarRI(std::int32_t F, std::int32_t I, Currency Min, Currency Max);
  void EditarRN(std::int32_t F, std::int32_t I, Currency Min, Currency Max);
  void EliminarRI(std::int32_t F, std::int32_t I);
  void EliminarRN(std::int32_t F, std::int32_t N);
  void SeleccionarRI(std::int32_t F, std::int32_t I);
  void SeleccionarRN(std::int32_t F, std::int32_t N);
  void EditarRISol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol);
  void EditarRNSol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol);
  void CargarPrecioNyU(std::int32_t P, std::string& N, std::string& U);
  // Ids restricted in working formula F with no catalogue row in group G;
  // V is left empty when there are none. Always false.
  bool CheckInsEnGrupo(std::int32_t F, std::int32_t G, std::optional<std::vector<std::int32_t>>& V);
  bool CheckNutEnGrupo(std::int32_t F, std::int32_t G, std::optional<std::vector<std::int32_t>>& V);

  // Mixes (MIns rows) and their content table DET.
  std::int32_t NuevaMezcla(const std::string& Nombre, std::int32_t Grupo);
  virtual std::int32_t CrearMezcla(std::int32_t F, std::int32_t G, std::int32_t Px,
                                   const std::string& N) = 0;
  // A quantity that would leave the mix impossible to recompute is refused
  // before writing (TMixRangeError); `Doing` opens the refusal.
  void NuevaMI(std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
               const std::string& Doing = "Agregar insumo");
  void EditarMI(std::int32_t M, std::int32_t I, Currency Valor, Currency Px,
                const std::string& Doing = "Editar la cantidad");
  void EliminarMI(std::int32_t M, std::int32_t I);
  void SeleccionarMI(std::int32_t F, std::int32_t I);
  void CalculaCostoMezcla(std::int32_t M, std::int32_t N);
  Currency CalculaCNMezcla(std::int32_t M, std::int32_t N);
  void AddNutsATabla(std::int32_t M, std::int32_t G);
  // Refused before writing (TMixRangeError) when a used item has a quantity
  // but no share, when the scaled mix could not be recomputed, or when an
  // item that has a quantity would be left without one.
  void LlevarATotal(std::int32_t M, Currency Total);
  std::int32_t CopiarMezcla(std::int32_t M);
  void EliminaMezcla(std::int32_t M);
  // Creates the TEMP table DET (IdM, IdN, Nombre, Unidad, Valor) when missing.
  void EnsureMixContentTable();

protected:
  // Reads the header rows of DEF into DatabaseHeader.
  void LeerDatosBase(const std::string& S);
  // Stores the current format version in DEF.
  void StoreCurrentVersion();
  // Gives a writable file of the current format, written by an older build,
  // the indexes the reads rely on for speed; a failure leaves the file
  // usable as it was.
  void AddReadIndexes();
  // Frees the cached statements so no statement outlives the file.
  void FreeCachedQueries();
  // Frees the cached statements, closes the file and drops its in-use mark.
  void CloseFile() noexcept;

private:
  // What tells a file from another: opening the copy "Guardar como..." just
  // made is opening that very file.
  struct TFileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0;
    bool operator==(const TFileIdentity&) const = default;
  };
  static std::optional<TFileIdentity> IdentityOf(const std::string& file);

  // Opens and checks file S; `indexesChecked` when it is the copy just made
  // of the open file, whose indexes need no second comparison.
  void OpenFile(const std::string& S, bool indexesChecked);

  db::Connection dbz_;
  // Tells other programs the file is open here; dropped after dbz_ closes.
  db::FileInUseMark inUse_;
  // The statements KeptQuery hands out, by their text.
  std::unordered_map<std::string, std::unique_ptr<db::Statement>> keptQueries_;
  std::optional<TKeptMatrix> keptMatrix_;
  TKFXHost* host_ = nullptr;
  db::TProgress* progress_ = nullptr;
  // The copy GuardarComo made last, until the next open.
  std::optional<TFileIdentity> checkedCopy_;
  std::string openError_;
  std::string readOnlyReason_;
  bool forceReadOnly_ = false;
  bool workingTablesInMemory_ = true;
};

// One use of a kept statement: reset when the use ends, also on failure, so
// that it holds no lock and no half-read rows between uses.
class TKeptQuery {
public:
  TKeptQuery(TdmKFX& dm, std::string_view sql) : st_(&dm.KeptQuery(sql)) {}
  ~TKeptQuery() { st_->Reset(); }
  TKeptQuery(const TKeptQuery&) = delete;
  TKeptQuery& operator=(const TKeptQuery&) = delete;
  db::Statement& operator*() const { return *st_; }
  db::Statement* operator->() const { return st_; }

private:
  db::Statement* st_;
};

// The program's single database module.
extern TdmKFX* dmKFX;

}  // namespace vorl
