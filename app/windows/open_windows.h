#pragma once
// The open formula windows whose working copy holds an ingredient or a
// nutrient: a catalogue item they use is not deleted under them, because
// their copy would go on solving with it and could not save it back.
#include <QStringList>
#include <cstdint>

namespace vorl {

// Captions of the open formula windows whose working copy limits
// ingredient I, or nutrient N.
QStringList FormulaWindowsWithIngredient(std::int32_t I);
QStringList FormulaWindowsWithNutrient(std::int32_t N);

// The refusal of a delete: "No se puede eliminar <What> <Name>: ..."; empty
// when no window is named.
QString OpenWindowsRefusal(const QString& What, const QString& Name, const QStringList& Windows);

}  // namespace vorl
