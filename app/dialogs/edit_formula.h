#pragma once
// The expression editor as the nutrients and ingredients windows call it:
// the names to look up come from the database module, the person answers
// through the installed pick services (tests script them).
#include <QString>

namespace vorl {

// Shows the expression editor for element `Name` with unit `Unit` (ignored
// for an ingredient) of kind 1 (a nutrient), 2 (a price nutrient) or 3 (an
// ingredient), with the names of that kind to look up. `Expression` becomes
// the text accepted with "&Aceptar", unchecked; empty on "Cancelar" or close.
void EditFormula(const QString& Name, const QString& Unit, int Kind, QString& Expression);

// The decimal separator of the numbers in an expression: the user's, as the
// editor's keypad shows it. Whoever evaluates the expression reads it so.
char32_t ExpressionDecimalSeparator();

}  // namespace vorl
