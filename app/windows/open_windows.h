#pragma once
// The open formula and mix windows that use an ingredient or a nutrient: a
// catalogue item they use is not deleted under them, because a formula's
// working copy would go on solving with it and could not save it back, and a
// mix would go on showing items and contents that no longer exist.
#include <QStringList>
#include <cstdint>

namespace vorl {

// Captions of the open formula windows whose working copy limits
// ingredient I, or nutrient N, and of the open mix windows whose items hold
// ingredient I, or whose contents show nutrient N.
QStringList WindowsWithIngredient(std::int32_t I);
QStringList WindowsWithNutrient(std::int32_t N);

// The refusal of a delete: "No se puede eliminar <What> <Name>: ..."; empty
// when no window is named.
QString OpenWindowsRefusal(const QString& What, const QString& Name, const QStringList& Windows);

}  // namespace vorl
