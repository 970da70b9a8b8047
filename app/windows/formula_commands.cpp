// The formula window's commands on its two restriction grids: edit, add,
// delete, price, factor, inspect, copy and paste, the lists of another
// formula, and the solved formula kept as an ingredient or a mix.
#include <QAction>
#include <cmath>

#include "dialogs/pickers.h"
#include "dialogs/restriction_editor.h"
#include "formula_queries.h"
#include "helpers.h"
#include "mix_abs.h"
#include "pasted_limits.h"
#include "range_error.h"
#include "shell/action_module.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/main_window.h"
#include "shell/ui_services.h"
#include "tdm_kfx.h"
#include "widgets/amount_text.h"
#include "widgets/clipboard_reader.h"
#include "widgets/grid_helpers.h"
#include "widgets/name_limit.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/formula_window.h"
#include "widgets/paste_report.h"
#include "windows/restriction_paste.h"

namespace vorl {

namespace {

// The grid draws nothing while this lives; its display comes back when it
// ends, also when the command fails.
class TFrozenGrid {
public:
  explicit TFrozenGrid(QWidget& Grid) : grid_(Grid), was_(Grid.updatesEnabled()) { grid_.setUpdatesEnabled(false); }
  ~TFrozenGrid() { grid_.setUpdatesEnabled(was_); }
  TFrozenGrid(const TFrozenGrid&) = delete;
  TFrozenGrid& operator=(const TFrozenGrid&) = delete;

private:
  QWidget& grid_;
  bool was_;
};

bool IsIngredients(const TRestrictionGrid& Grid) { return Grid.Kind() == TRestrictionGrid::TKind::Ingredients; }

// Runs an action as its button would: only while its rule allows it.
void RunIfEnabled(QAction* Action) {
  TActionUpdater::Instance().UpdateAll();
  if (Action->isEnabled()) Action->trigger();
}

constexpr const char* kNoShortfallContent =
    "El insumo elegido no contiene el nutriente: elija otro insumo.";
// An ingredient poorer than the minimum cannot make up the shortfall
// whatever its share: the picker offers none.
constexpr const char* kNoneRichEnough =
    "Ningún insumo contiene al menos %1 de %2, el mínimo de la fórmula: ninguno puede cubrir lo que falta. "
    "Baje el mínimo de %2, o agregue en la ventana de insumos un insumo con más %2.";
constexpr const char* kFactorNeedsMinimum =
    "El factor se calcula sobre la restricción mínima: elija un nutriente con mínimo mayor que 0.";

}  // namespace

std::optional<Currency> ShortfallNeed(Currency Min, Currency Resul, Currency Content) {
  if (Content.Raw() <= 0 || Resul >= Min) return std::nullopt;
  // (Min - Resul) / Content as a percentage, rounded once.
  return (Min - Resul) * Currency::FromInt(100) / Content;
}

bool TfFor::UsedRow(const TRestrictionGrid& Grid) const {
  const auto row = Grid.RowAt();
  return row && row->Usar != 0;
}

bool TfFor::CanInspect() const {
  // Only a nutrient the solve left below its minimum has a shortfall.
  if (!Mix || !dbgN->Query().Active()) return false;
  const auto row = dbgN->RowAt();
  if (!row || !VarArrayContains(Mix->NutSolError, row->Id)) return false;
  return row->Resul.value_or(Currency()) < dbgN->MinOf(*row);
}

bool TfFor::MixWindowAvailable() const {
  // The window WM_MAIN_CMD 2 opens; without it a new mix would stay unseen.
  return dmAF && static_cast<bool>(dmAF->FormType[kFormMix]);
}

TFormulaRow TfFor::WorkingRow() const {
  auto row = TFormulaQueries(*dmKFX, R.tIdM, R.Precio).Formula();
  if (!row) throw db::DatabaseError("La copia de trabajo de la fórmula no existe.");
  return *row;
}

void TfFor::CellClick(TRestrictionGrid& Grid, int Column) {
  if (Column == kColUsar) {
    ToggleRestriction(Grid);
  } else if (IsIngredients(Grid)) {
    if (Column == kColPrecioUnidad) RunIfEnabled(acPx);
    else if (Column >= kColMin && Column <= kColMax) RunIfEnabled(acRIEdit);
  } else if (Column >= kColMin && Column <= kColMax) {
    // A switched-off nutrient limit can be edited too.
    acRNEditExecute();
  }
}

void TfFor::EditLimit(TRestrictionGrid& Grid) {
  const auto row = Grid.RowAt();
  if (!row) return;
  std::optional<Currency> min = Grid.EditorMinOf(*row);
  std::optional<Currency> max = Grid.EditorMaxOf(*row);
  // The solved amount is offered for the limit it missed.
  TLimitOffers offer;
  const Currency resul = row->Resul.value_or(Currency());
  if (row->Usar == 4 || row->Usar == 6) offer.LimMin = resul;
  if (row->Usar == 5 || row->Usar == 6) offer.LimMax = resul;
  if (IsIngredients(Grid)) {
    if (!EditRestriccion(row->Nombre, min, max, offer)) return;
    dmKFX->EditarRI(R.tIdM, row->Id, *min, *max);
  } else {
    if (!EditRestriccionN(row->Nombre, min, max, offer)) return;
    dmKFX->EditarRN(R.tIdM, row->Id, *min, *max);
  }
  Refrescar(Grid.Query(), 0);
}

void TfFor::acRIEditExecute() { EditLimit(*dbgI); }
void TfFor::acRNEditExecute() { EditLimit(*dbgN); }

void TfFor::AddLimits(TRestrictionGrid& Grid) {
  const bool ins = IsIngredients(Grid);
  const TPickItems picked = ins ? PickGroupIngredients(R.IdG, R.tIdM, true) : PickGroupNutrients(R.IdG, R.tIdM);
  if (picked.empty()) return;
  // One editor per picked item; a cancelled one skips only that item.
  std::int32_t last = 0;
  for (const TPickItem& item : picked) {
    Currency min;
    Currency max = ins ? kNoIngredientMaximum : Currency();
    if (ins) {
      if (!EditRestriccion(item.Nombre, min, max)) continue;
      dmKFX->NuevaRI(R.tIdM, item.Id, min, max);
    } else {
      if (!EditRestriccionN(item.Nombre, min, max)) continue;
      dmKFX->NuevaRN(R.tIdM, item.Id, min, max);
    }
    last = item.Id;
  }
  Refrescar(Grid.Query(), last);
}

void TfFor::acRIAddExecute() { AddLimits(*dbgI); }
void TfFor::acRNAddExecute() { AddLimits(*dbgN); }

void TfFor::DeleteLimit(TRestrictionGrid& Grid) {
  const std::int32_t id = Grid.ItemId().value_or(0);
  if (id <= 0) return;
  if (IsIngredients(Grid)) dmKFX->EliminarRI(R.tIdM, id);
  else dmKFX->EliminarRN(R.tIdM, id);
  // The limit that followed becomes current (the one before, after the last).
  Refrescar(Grid.Query(), 0);
}

void TfFor::acRIDelExecute() { DeleteLimit(*dbgI); }
void TfFor::acRNDelExecute() { DeleteLimit(*dbgN); }

void TfFor::acPxExecute() {
  const auto row = dbgI->RowAt();
  if (!row || !hasPrice_) return;
  std::optional<Currency> price = row->Valor;
  if (!InputAmount(U("Cambiar precio del insumo ") + row->Nombre, U(kNewPricePrompt).arg(row->Nombre), price,
                   TAmountFloor::Zero))
    return;
  // The price lives in the catalogue, for every formula and mix; the grid's
  // price may be older than the catalogue's, so add or change.
  dmKFX->AddorChgValor(row->Id, R.Precio, *price);
  Refrescar(dbgI->Query(), 0);
}

void TfFor::acFactorExecute() {
  const auto row = dbgN->RowAt();
  if (!row) return;
  const Currency old = dbgN->MinOf(*row);
  if (old.Raw() <= 0) {
    ShowWarning(U(kFactorNeedsMinimum));
    return;
  }
  std::optional<Currency> wanted;
  if (!InputAmount(U("Factorizar"), U("Ingrese el nuevo valor de la restricción de %1:").arg(row->Nombre), wanted,
                   TAmountFloor::AboveZero))
    return;
  try {
    dmKFX->Factorizar(R.tIdM, SafeDivide(wanted->ToDouble(), old.ToDouble()));
  } catch (const TFactorRangeError& e) {
    // The largest value the user may type for this limit.
    const std::optional<Currency> largest =
        Currency::TryFromDouble(std::floor(old.ToDouble() * e.LargestFactor * 10000) / 10000);
    std::string text = e.what();
    text += " El valor " + TypedAmount(*wanted) + " está fuera de rango";
    text += largest ? "; el mayor valor permitido para esta restricción es " + TypedAmount(*largest) + "." : ".";
    throw ERangeError(text);
  }
  Refrescar(dbgN->Query(), -2);
}

void TfFor::acInspExecute() {
  if (!CanInspect()) return;
  const auto row = dbgN->RowAt();
  const Currency min = dbgN->MinOf(*row);
  const Currency resul = row->Resul.value_or(Currency());
  const TShortfallPick pick = PickIngredientForShortfall(R.IdG, row->Id, min);
  if (pick.NoneRichEnough) {
    ShowWarning(U(kNoneRichEnough).arg(AmountText(min), row->Nombre));
    return;
  }
  if (pick.Id < 0) return;
  const auto need = ShortfallNeed(min, resul, pick.ResValor);
  if (!need) {
    ShowWarning(U(kNoShortfallContent));
    return;
  }

  // Room for the missing amount: a new limit, or a wider maximum.
  std::optional<TRestrictionRow> limit;
  for (int r = 0; r < dbgI->Query().RecordCount() && !limit; ++r)
    if (dbgI->ItemId(r) == pick.Id) limit = dbgI->RowAt(r);
  if (!limit) {
    dmKFX->NuevaRI(R.tIdM, pick.Id, Currency(), *need);
  } else {
    const bool off = limit->Usar == 0;
    if (off) dmKFX->SeleccionarRI(R.tIdM, pick.Id);
    // Switching on clears the result.
    const Currency top = (off ? Currency() : limit->Resul.value_or(Currency())) + *need;
    if (top > dbgI->MaxOf(*limit)) dmKFX->EditarRI(R.tIdM, pick.Id, dbgI->MinOf(*limit), top);
    else if (!off) return;
  }
  Refrescar(dbgI->Query(), pick.Id);
}

void TfFor::RefreshCatalogueMarks(TRestrictionGrid& Grid) {
  if (IsIngredients(Grid)) {
    dmKFX->CheckInsEnGrupo(R.tIdM, R.IdG, InsCatError);
    Grid.SetCatalogueErrors(InsCatError);
  } else {
    dmKFX->CheckNutEnGrupo(R.tIdM, R.IdG, NutCatError);
    Grid.SetCatalogueErrors(NutCatError);
  }
}

void TfFor::CopyListFrom(TRestrictionGrid& Grid) {
  const bool ins = IsIngredients(Grid);
  const std::int32_t fd = ins ? PickFormulaForIngredients(R.IdG) : PickFormulaForNutrients(R.IdG);
  if (fd < 0) return;
  dmKFX->CopiarFormulaDesde(fd, R.tIdM, ins);
  RefreshCatalogueMarks(Grid);
  Refrescar(Grid.Query(), -2);
}

void TfFor::acCopyRIExecute() { CopyListFrom(*dbgI); }
void TfFor::acCopyRNExecute() { CopyListFrom(*dbgN); }

void TfFor::CopyExecute(TRestrictionGrid& Grid) {
  // The copy leaves out the status and the price or unit.
  CopyGridToClipWithout(&Grid, {kColUsar, kColPrecioUnidad});
}

void TfFor::PasteExecute(TRestrictionGrid& Grid) {
  const bool ins = IsIngredients(Grid);
  TClipboardReader clip = TClipboardReader::FromClipboard();
  const TRestrictionPaste paste = ReadRestrictionPaste(ins ? TLimitKind::Ingredient : TLimitKind::Nutrient, clip);
  if (paste.ForeignHeader) {
    ShowWarning(U(kForeignPasteHeader));
    return;
  }
  TPastedLimitsResult applied;
  if (!paste.Limits.empty()) {
    TFrozenGrid frozen(Grid);
    applied = ApplyPastedLimits(*dmKFX, R.tIdM, ins, paste.Limits);
    RefreshCatalogueMarks(Grid);
    Refrescar(Grid.Query(), -2);
  }
  TPasteReport report;
  report.Taken(applied.Added, "se agregó como restricción nueva", "se agregaron como restricciones nuevas");
  report.Taken(applied.Changed, "cambió una restricción que ya estaba", "cambiaron restricciones que ya estaban");
  report.Refused(paste.MissingFields, U("faltan la restricción mínima o la máxima"));
  report.Refused(paste.BadLimits, U("una restricción no es un número o es negativa"));
  report.Refused(paste.TooLarge,
                 U("una restricción es demasiado grande: escriba un valor %1").arg(AmountRangeText(true)));
  report.Refused(applied.Unknown,
                 ins ? U("no hay ningún insumo con ese nombre") : U("no hay ningún nutriente con ese nombre"));
  report.Show();
}

void TfFor::acSavInsExecute() {
  if (!Mix || !Solved()) return;
  QString name = U(WorkingRow().Nombre);
  if (!InputNewIngredientName(name)) return;
  // The ingredient and its values in one step: a failure leaves neither.
  Mix->SaveAsNewIns(name.toStdString());
}

void TfFor::acSavMMExecute() {
  if (!MixWindowAvailable()) return;
  MezclaData.Precio = R.Precio;
  MezclaData.IdG = R.IdG;
  MezclaData.StrGrupo = R.StrGrupo;
  // Named after the formula, within a mix name's length and free in the group.
  MezclaData.IdM = dmKFX->CrearMezcla(R.tIdM, R.IdG, R.Precio, WorkingRow().Nombre);
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdMixWindow, MezclaData.IdM);
}

}  // namespace vorl
