/*
 * Finds the open formula and mix windows that use a catalogue item, or that belong to a group, and
 * words the resulting delete refusal. The data module supplies the working copy ids and mix ids
 * that hold an ingredient or nutrient. These ids are matched against the record of each MDI
 * subwindow, and the captions of the matching windows are returned.
 */
#include "windows/open_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <vector>

#include "catalogue_rows.h"
#include "group_rows.h"
#include "mix_window_rows.h"
#include "shell/live_windows.h"
#include "shell/main_window.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"
#include "windows/formula_window.h"
#include "windows/mix_window.h"

namespace vorl {

namespace {

// A linear search, enough for the short id lists it gets.
bool Holds(const std::vector<std::int32_t>& Ids, std::int32_t Id) {
  return std::find(Ids.begin(), Ids.end(), Id) != Ids.end();
}

// Walks every MDI subwindow of the main window. Formula windows match on their working copy id
// (tIdM), mix windows on IdM unless they are closed. With no main window the list is empty.
QStringList WindowsWith(const std::vector<std::int32_t>& Copies, const std::vector<std::int32_t>& Mixes) {
  QStringList captions;
  if (!fMain) return captions;
  for (QMdiSubWindow* sub : fMain->MdiArea()->subWindowList()) {
    const QWidget* w = sub->widget();
    const auto* form = qobject_cast<const TfFor*>(w);
    const auto* mix = qobject_cast<const TfMMAF*>(w);
    if ((form && Holds(Copies, form->R.tIdM)) || (mix && !mix->Closed() && Holds(Mixes, mix->R.IdM)))
      captions << w->windowTitle();
  }
  return captions;
}

}  // namespace

QStringList WindowsWithIngredient(std::int32_t I) {
  return WindowsWith(CopiasConInsumo(*dmKFX, I), MezclasConInsumo(*dmKFX, I));
}

QStringList WindowsWithNutrient(std::int32_t N) {
  return WindowsWith(CopiasConNutriente(*dmKFX, N), MezclasConNutriente(*dmKFX, N));
}

// When connected, each window's group is read as stored now, falling back to the window's own IdG
// when the lookup gives none. Formulas are checked before mixes, and the first match wins.
QString OpenWindowOfGroup(std::int32_t G) {
  const bool connected = dmKFX && dmKFX->Connected();
  for (const TfFor* w : TLiveWindow<TfFor>::All()) {
    if (w->Closed()) continue;
    const auto group = connected ? GrupoDeFormula(*dmKFX, w->R.IdM) : std::nullopt;
    if (group.value_or(w->R.IdG) == G) return U("la fórmula ") + w->FormulaName();
  }
  for (const TfMMAF* w : TLiveWindow<TfMMAF>::All()) {
    if (w->Closed()) continue;
    const auto row = connected ? LeerMezcla(*dmKFX, w->R.IdM) : std::nullopt;
    if ((row ? row->IdG : w->R.IdG) == G) return U("la mezcla ") + w->MixName();
  }
  return {};
}

// One window takes the singular wording and more take the plural. ["Inicio"] gives «Inicio», and
// two windows give «A», «B».
QString OpenWindowsRefusal(const QString& What, const QString& Name, const QStringList& Windows) {
  if (Windows.isEmpty()) return {};
  const QString list = U("«") + Windows.join(U("», «")) + U("»");
  if (Windows.size() == 1)
    return U("No se puede eliminar %1 %2: lo usa la ventana abierta %3. Cierre esa ventana y vuelva a intentarlo.")
        .arg(What, Name, list);
  return U("No se puede eliminar %1 %2: lo usan las ventanas abiertas %3. Cierre esas ventanas y vuelva a "
           "intentarlo.")
      .arg(What, Name, list);
}

}  // namespace vorl
