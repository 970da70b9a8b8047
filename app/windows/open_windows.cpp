#include "windows/open_windows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <vector>

#include "catalogue_rows.h"
#include "shell/main_window.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"
#include "windows/formula_window.h"

namespace vorl {

namespace {

QStringList WindowsWith(const std::vector<std::int32_t>& Copies) {
  QStringList captions;
  if (!fMain || Copies.empty()) return captions;
  for (QMdiSubWindow* sub : fMain->MdiArea()->subWindowList()) {
    const auto* form = qobject_cast<TfFor*>(sub->widget());
    if (form && std::find(Copies.begin(), Copies.end(), form->R.tIdM) != Copies.end())
      captions << form->windowTitle();
  }
  return captions;
}

}  // namespace

QStringList FormulaWindowsWithIngredient(std::int32_t I) { return WindowsWith(CopiasConInsumo(*dmKFX, I)); }

QStringList FormulaWindowsWithNutrient(std::int32_t N) { return WindowsWith(CopiasConNutriente(*dmKFX, N)); }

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
