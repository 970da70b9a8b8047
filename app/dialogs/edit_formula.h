#pragma once
// The expression editor as the nutrients and ingredients windows call it.
// Tests put a script in the dialog's place:
//
//   TScopedEditFormula script([](const QString& Name, const QString& Unit, int Kind,
//                                QString& Expression) { Expression = "E('Grasa') * 2"; });
//   ...                           // every EditFormula now runs the script
#include <QString>
#include <functional>

namespace vorl {

// Shows the expression editor for element `Name` with unit `Unit` (ignored
// for an ingredient) of kind 1 (a nutrient), 2 (a price nutrient) or 3 (an
// ingredient), with the names of that kind to look up. `Expression` becomes
// the text accepted with "&Aceptar", unchecked; empty on "Cancelar" or close.
void EditFormula(const QString& Name, const QString& Unit, int Kind, QString& Expression);

// The decimal separator of the numbers in an expression: the user's, as the
// editor's keypad shows it. Whoever evaluates the expression reads it so.
char32_t ExpressionDecimalSeparator();

// What EditFormula runs in place of the dialog.
using TEditFormulaFunc =
    std::function<void(const QString& Name, const QString& Unit, int Kind, QString& Expression)>;

// Installs `Script` (an empty function brings the dialog back); returns the
// one it replaces.
TEditFormulaFunc SetEditFormulaScript(TEditFormulaFunc Script);

// Installs a script for the life of the object, then puts the previous one back.
class TScopedEditFormula {
public:
  explicit TScopedEditFormula(TEditFormulaFunc Script)
      : previous_(SetEditFormulaScript(std::move(Script))) {}
  ~TScopedEditFormula() { SetEditFormulaScript(std::move(previous_)); }
  TScopedEditFormula(const TScopedEditFormula&) = delete;
  TScopedEditFormula& operator=(const TScopedEditFormula&) = delete;

private:
  TEditFormulaFunc previous_;
};

}  // namespace vorl
