#pragma once
// The restriction editor "Editar restricción": the minimum and maximum of one
// ingredient limit (percent of the mix) or nutrient limit. Text that is not
// a number, a negative limit and an empty ingredient maximum are refused
// with a message and the dialog stays open; an empty minimum is 0 and an
// empty nutrient maximum is no maximum (0).
#include <QString>

#include "dialogs/pick_services.h"

namespace vorl {

// An ingredient limit; true with Min and Max set when the user accepts.
bool EditRestriccion(const QString& Nombre, Currency& Min, Currency& Max, const TLimitOffers& Offers = {});
// A nutrient limit, where a Max of 0 is no maximum.
bool EditRestriccionN(const QString& Nombre, Currency& Min, Currency& Max, const TLimitOffers& Offers = {});
// The same for a stored limit that may be no amount: an empty Min or Max
// starts as an empty box, as the grid shows it, never at a default figure.
bool EditRestriccion(const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
                     const TLimitOffers& Offers = {});
bool EditRestriccionN(const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
                      const TLimitOffers& Offers = {});

// The limits typed in the two boxes, or why they are refused.
struct TLimitsReading {
  bool Ok = false;
  Currency Min;
  Currency Max;
  QString Message;          // the refusal
  bool MaxRefused = false;  // the maximum box is the one to correct
};
TLimitsReading ReadRestrictionLimits(TLimitKind Kind, const QString& MinText, const QString& MaxText);

// What the two boxes show when the editor opens: amounts as "0.0000" with
// the user's separator; a nutrient without a maximum and a limit given
// empty show an empty box.
struct TLimitTexts {
  QString Min;
  QString Max;
};
TLimitTexts LimitBoxTexts(TLimitKind Kind, std::optional<Currency> Min, std::optional<Currency> Max);

inline constexpr const char* kIngredientMaxMissing =
    "Escriba la restricción máxima (100 deja el insumo sin límite).";

}  // namespace vorl
