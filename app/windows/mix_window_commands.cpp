// The mix window's commands: items added, edited, priced, deleted and
// pasted, the copy and select-all of its grids, the scale to a new total, the
// mix saved as an ingredient and its two reports.
#include <QAction>
#include <QLineEdit>
#include <ctime>
#include <utility>
#include <vector>

#include "dialogs/pickers.h"
#include "mix_limits.h"
#include "mix_window_data.h"
#include "mix_window_rows.h"
#include "tdm_kfx.h"
#include "widgets/amount_text.h"
#include "widgets/cell_grid.h"
#include "widgets/clipboard_reader.h"
#include "widgets/grid_helpers.h"
#include "widgets/paste_report.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "widgets/sql_table_model.h"
#include "windows/mix_window.h"
#include "windows/report_commands.h"

namespace vorl {

namespace {

constexpr const char* kQuantityCaption = "Cambiar el valor del insumo %1";
// The item's name in the text too: a long name is cut in the title bar.
constexpr const char* kNewValuePrompt = "Ingrese el nuevo valor de %1:";

std::optional<Currency> AmountField(const TSqlTableModel& Q, const char* Name) {
  return CellAmount(Q.FieldByName(Q.Current(), Name));
}

}  // namespace

void TfMMAF::acMIAddExecute() {
  if (!Writable()) return;
  const TPickItems picked = PickGroupIngredients(R.IdG, R.IdM, false);
  if (picked.empty()) return;
  // One quantity per ingredient; a cancelled prompt skips only that one.
  std::vector<std::pair<std::int32_t, Currency>> items;
  for (const TPickItem& item : picked) {
    Currency value;
    if (InputAmount(U(kQuantityCaption).arg(item.Nombre), U(kNewValuePrompt).arg(item.Nombre), value,
                    TAmountFloor::Zero))
      items.emplace_back(item.Id, value);
  }
  // The last item added becomes current.
  Change([&] { AgregarEnMezcla(*dmKFX, R.IdM, R.Precio, items); }, true, true, items.empty() ? 0 : items.back().first);
}

void TfMMAF::acMIDelExecute() {
  const auto id = CurrentIdI();
  if (!id || !Writable()) return;
  // The item that followed becomes current (the one before, after the last).
  Change([&] { dmKFX->EliminarMI(R.IdM, *id); }, true, true, 0);
}

void TfMMAF::acMIEditExecute() {
  const auto id = CurrentIdI();
  if (!id || !Writable() || !dbg->currentIndex().isValid() || !CurrentUsed()) return;
  std::optional<Currency> value = AmountField(*qMMI, "Valor");
  const Currency price = AmountField(*qMMI, "Precio").value_or(Currency());
  if (!InputAmount(U(kQuantityCaption).arg(CurrentName()), U(kNewValuePrompt).arg(CurrentName()), value,
                   TAmountFloor::Zero))
    return;
  Change([&] { dmKFX->EditarMI(R.IdM, *id, *value, price); }, true, true, 0);
}

void TfMMAF::acPxExecute() {
  const auto id = CurrentIdI();
  // A group without a price nutrient has no price to write.
  if (!id || !Writable() || R.Precio <= 0 || !CurrentUsed()) return;
  std::optional<Currency> price = AmountField(*qMMI, "Precio");
  const Currency quantity = AmountField(*qMMI, "Valor").value_or(Currency());
  if (!InputAmount(U("Cambiar precio del insumo ") + CurrentName(), U(kNewPricePrompt).arg(CurrentName()), price,
                   TAmountFloor::Zero))
    return;
  // The ingredient's own price: every formula and mix priced by it sees it.
  Change([&] { PrecioItemMezcla(*dmKFX, R.IdM, *id, R.Precio, quantity, *price); }, false, true, 0);
}

void TfMMAF::acPasteTabExecute() {
  if (!Writable()) return;
  TClipboardReader clip = TClipboardReader::FromClipboard();
  QStringList fields;
  if (!clip.NextLine(fields)) return;  // nothing to paste: nothing changes

  // A copied mix ("Insumo", "Valor", ...) or formula list ("Insumo", "R.
  // Mínima", "Resultado", ...) brings its header; other text is all data.
  std::vector<TMixPasteLine> lines;
  int valueField = 1;
  int noQuantity = 0, badQuantity = 0, largeQuantity = 0;
  int lineNumber = 1;
  const auto take = [&] {
    if (fields.size() < valueField + 1) {
      ++noQuantity;
      return;
    }
    const TAmountReading r = ReadAmount(fields[valueField]);
    if (r.Error == TAmountError::OutOfRange) {
      ++largeQuantity;
      return;
    }
    if (!r || r.Value->Raw() < 0) {
      ++badQuantity;
      return;
    }
    lines.push_back({fields[0].trimmed().toStdString(), *r.Value, lineNumber});
  };
  if (fields.value(0) == "Insumo") valueField = fields.size() > 2 && fields[2] == "Resultado" ? 2 : 1;
  else take();
  while (clip.NextLine(fields)) {
    ++lineNumber;
    take();
  }

  // The list comes back and the mix is recomputed whatever happens.
  TMixPasteResult pasted;
  {
    TControlsOff off(qMMI);
    Change([&] { pasted = PegarEnMezcla(*dmKFX, R.IdM, R.Precio, lines); }, true, true, -2);
  }
  TPasteReport report;
  report.Taken(pasted.Added, "se agregó a la mezcla", "se agregaron a la mezcla");
  report.Taken(pasted.Changed, "cambió la cantidad de un insumo de la mezcla",
               "cambiaron la cantidad de insumos de la mezcla");
  report.Refused(noQuantity, U("falta la cantidad"));
  report.Refused(badQuantity, U("la cantidad no es un número o es negativa"));
  report.Refused(largeQuantity,
                 U("la cantidad es demasiado grande: escriba un valor %1").arg(AmountRangeText(true)));
  report.Refused(pasted.Unknown, U("no hay ningún insumo con ese nombre"));
  report.Show();
}

void TfMMAF::CopyExecute(int Tag) {
  if (Tag != 0) {
    CopyGridToClip(dbgdet);
    return;
  }
  // The copy of the items leaves out the tick (0) and the price (4).
  CopyGridToClipWithout(dbg, {0, 4});
}

void TfMMAF::SelectAllExecute(int Tag) {
  if (Tag == 0) SelectAllGrid(dbg);
  else SelectAllGrid(dbgdet);
}

void TfMMAF::acSumExecute() {
  if (!Writable()) return;
  // A mix without quantities is refused before the total is asked.
  CheckMixHasQuantities(LeerItemsMezcla(*dmKFX, R.IdM, R.Precio));
  // A sum that cannot be computed is shown empty, and the prompt starts so.
  std::optional<Currency> total;
  if (sumaOk_) total = R.Suma;
  if (!InputAmount(U("Nuevo total"), U("Ingrese nuevo total:"), total, TAmountFloor::AboveZero)) return;
  // The shares, and so the contents, stay as they were.
  Change([&] { LlevarMezclaATotal(*dmKFX, R.IdM, R.Precio, *total); }, false, false, 0);
}

void TfMMAF::acSavInsExecute() {
  if (!Writable()) return;
  // A mix that cannot be saved is refused before its name is asked.
  const TMixTotals totals{R.Suma, R.Costo, problem_, sumaOk_, costoOk_};
  ComprobarMezclaComoInsumo(*dmKFX, R.IdM, totals);
  QString name = DBEdit1->text();
  if (!InputNewIngredientName(name)) return;
  TControlsOff off(det);
  GuardarMezclaComoInsumo(*dmKFX, R.IdM, name.toStdString(), R.Precio, totals);
}

void TfMMAF::acShowRepExecute() {
  // Largest quantity first; the list stays so.
  if (!qMMI->IsEmpty()) dbg->ApplySortOrder(reports::kMixReportOrder);
  if (!Writable()) return;
  // The report shows the moment it was made and the cost of the mix then;
  // a mix whose cost cannot be computed is refused with the reason, before
  // anything is stamped or written.
  const TMixTotals totals = SellarMezcla(*dmKFX, R.IdM, std::time(nullptr), R.Precio);
  R.Suma = totals.Suma;
  R.Costo = totals.Costo;
  const QString typed = DBEdit1->text();
  ShowMixRow();
  DBEdit1->setText(typed);
  PrepareReports();
  reports::PrintMezclaXLS(*dmKFX, R, ItemOrder());
}

void TfMMAF::acShowANExecute() {
  if (Closed() || !qMMI->Active()) return;
  PrepareReports();
  reports::PrintAporteMezcla(*dmKFX, R, ItemOrder());
}

}  // namespace vorl
