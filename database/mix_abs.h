#pragma once
// The least-cost engine bound to the working copy of one open formula
// (TMixABS) and the content matrix it solves on (TContF). The engine loads
// the ingredient and nutrient restrictions through the formula window's
// queries, in the grids' order, and writes the date, the costs and every
// restriction's result and status back into the working copy.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contenido.h"
#include "formula_queries.h"
#include "mix_object.h"
#include "shared_records.h"

namespace vorl {

class TdmKFX;
class TMixABS;

// Content of every used nutrient in every used ingredient of the formula,
// read from Vals. Rows and columns follow the order of the queries.
class TContF : public TContenido {
public:
  explicit TContF(TMixABS& AMix);
  void CargarDatos() override;

  TMixABS* Mix;
};

class TMixABS : public TMixObject {
public:
  // Turns a date-time into the text GetFFechaStr gives; withTime is false
  // when the time is midnight.
  using TDateText = std::function<std::string(const std::tm& when, bool withTime)>;

  // Data: the window's record (Precio, IdG, tIdM). Queries: the window's
  // que, qRI and qRN on the working copy Data.tIdM.
  TMixABS(const TMezclaData& Data, const TFormulaQueries& Queries);
  ~TMixABS() override;

  void CargarInsumos() override;
  std::unique_ptr<TNutCol> CargarNutrientes() override;
  void GuardarResultados() override;
  void InicializaData() override;
  void SetFFecha() override;
  std::string GetFNombre() override;
  std::string GetFFechaStr() override;

  // Stores the solution's nutrient content over the group's nutrient list as
  // the values of ingredient Insumo, in one transaction (nested in the
  // caller's when there is one).
  void SaveToIns(std::int32_t Insumo);
  // "&Guardar como insumo" in one step: creates the ingredient and stores its
  // values in one transaction, so a failure leaves no half-filled ingredient.
  std::int32_t SaveAsNewIns(const std::string& Nombre);

  // The date texts: by default the user's locale (date and time, the date
  // alone at midnight); the application may hand in its own format.
  void SetDateText(TDateText format) { dateText_ = std::move(format); }
  // The clock SetFFecha stamps with (local time); tests fix it. The stamp is
  // written with the results, in one transaction: the copy's cost and results
  // always come from one solve.
  void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

  const TFormulaQueries& Queries() const { return q_; }
  TdmKFX& Module() const { return q_.Module(); }

  // The rows the last load read (InicializaData), in the grids' order.
  const std::vector<TIngredientRestriction>& IngredientRows() const { return insRows_; }
  const std::vector<TNutrientRestriction>& NutrientRows() const { return nutRows_; }
  // The file's data version while InicializaData reads in a transaction of
  // its own; empty otherwise.
  std::optional<std::uint32_t> MatrixDataVersion() const { return matrixVersion_; }

  std::string PxName;
  std::string PxUni;

private:
  // A result as the copy holds it, in the order of InsCol / NutCol.
  struct TStoredResult {
    std::int32_t Id = 0;
    std::optional<Currency> Resul;
    std::int32_t Usar = 0;
    bool Exact = false;
  };
  // The rows of this load, as the copy holds them while nothing else wrote
  // on the connection (its change count is still storedMark_): results
  // that equal them need no UPDATE.
  bool StoredIsCurrent() const;
  void MarkStored();

  TFormulaQueries q_;
  std::vector<TStoredResult> insStored_;
  std::vector<TStoredResult> nutStored_;
  std::int64_t storedMark_ = -1;
  std::optional<std::uint32_t> matrixVersion_;
  std::vector<TIngredientRestriction> insRows_;
  std::vector<TNutrientRestriction> nutRows_;
  std::unique_ptr<TContF> content_;
  // The date and cost SetFFecha took, written by GuardarResultados.
  struct TStamp {
    std::string when;
    Currency cost;
  };
  std::optional<TStamp> stamp_;
  TDateText dateText_;
  std::function<std::time_t()> clock_;
};

// The user's locale text of a date-time ("%x %X", or "%x" alone).
std::string LocaleDateTimeText(const std::tm& when, bool withTime);

}  // namespace vorl
