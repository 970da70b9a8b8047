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

// The first open formula or mix window of group G, as the user reads it
// ("la fórmula Inicio", "la mezcla Premezcla"); empty when none. Each
// belongs to its formula's or mix's group as stored now.
QString OpenWindowOfGroup(std::int32_t G);

// The refusal of a delete: "No se puede eliminar <What> <Name>: ..."; empty
// when no window is named.
QString OpenWindowsRefusal(const QString& What, const QString& Name, const QStringList& Windows);

}  // namespace vorl
