#include "dialogs/edit_formula.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <stdexcept>
#include <utility>

#include "dialogs/expression_editor.h"
#include "element_names.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

TEditFormulaFunc& Script() {
  static TEditFormulaFunc script;
  return script;
}

// Clears the shown-dialog reference before the dialog is freed, also when
// the dialog fails.
struct TShownScope {
  explicit TShownScope(TfEdtFor* Dialog) { TfEdtFor::SetShown(Dialog); }
  ~TShownScope() { TfEdtFor::SetShown(nullptr); }
};

}  // namespace

TEditFormulaFunc SetEditFormulaScript(TEditFormulaFunc Script) {
  return std::exchange(vorl::Script(), std::move(Script));
}

void EditFormula(const QString& Name, const QString& Unit, int Kind, QString& Expression) {
  if (Script()) {
    Script()(Name, Unit, Kind, Expression);
    return;
  }
  Expression.clear();
  const TFormulaType& type = FormulaType(Kind);
  if (!dmKFX) throw std::logic_error("No hay módulo de datos.");
  const std::vector<std::string> names = ElementNames(*dmKFX, type.Names);

  QPointer<TfEdtFor> dialog = new TfEdtFor(QApplication::activeWindow());
  // Freed however the call ends, unless its parent took it along.
  const auto free = qScopeGuard([&dialog] { delete dialog.data(); });
  const TShownScope shown(dialog);
  dialog->Prepare(Name, Unit, Kind, names);
  if (dialog->exec() == QDialog::Accepted && dialog) Expression = dialog->Expression();
}

}  // namespace vorl
