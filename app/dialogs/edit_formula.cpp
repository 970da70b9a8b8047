/*
 * Checks the kind, then has the installed pick services edit the expression against that kind's
 * names from the database module.
 */
#include "dialogs/edit_formula.h"

#include <stdexcept>

#include "dialogs/expression_editor.h"
#include "dialogs/pick_services.h"
#include "element_names.h"
#include "tdm_kfx.h"

namespace vorl {

void EditFormula(const QString& Name, const QString& Unit, int Kind, QString& Expression) {
  // Cleared first, so a throw leaves it empty.
  Expression.clear();
  const TFormulaType& type = FormulaType(Kind);
  if (!dmKFX) throw std::logic_error("No hay módulo de datos.");
  Expression = Picks().EditExpression(Name, Unit, Kind, ElementNames(*dmKFX, type.Names));
}

}  // namespace vorl
