/*
 * Routes the restriction editor calls to the installed pick services and holds the rules for
 * reading and showing its boxes. The optional overloads pass straight through; the Currency
 * overloads wrap the values in optionals and turn a limit that comes back as no amount into 0.
 * ReadRestrictionLimits reads the minimum before the maximum and stops at the first refusal, and
 * LimitBoxTexts gives the boxes' opening texts.
 */
#include "dialogs/restriction_editor.h"

#include "widgets/amount_text.h"
#include "widgets/qt_text.h"

namespace vorl {

bool EditRestriccion(const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
                     const TLimitOffers& Offers) {
  return Picks().EditRestriction(TLimitKind::Ingredient, Nombre, Min, Max, Offers);
}

bool EditRestriccionN(const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
                      const TLimitOffers& Offers) {
  return Picks().EditRestriction(TLimitKind::Nutrient, Nombre, Min, Max, Offers);
}

namespace {

bool EditKnown(TLimitKind Kind, const QString& Nombre, Currency& Min, Currency& Max, const TLimitOffers& Offers) {
  std::optional<Currency> min = Min, max = Max;
  if (!Picks().EditRestriction(Kind, Nombre, min, max, Offers)) return false;
  // A limit returned as no amount is stored as 0.
  Min = min.value_or(Currency());
  Max = max.value_or(Currency());
  return true;
}

}  // namespace

bool EditRestriccion(const QString& Nombre, Currency& Min, Currency& Max, const TLimitOffers& Offers) {
  return EditKnown(TLimitKind::Ingredient, Nombre, Min, Max, Offers);
}

bool EditRestriccionN(const QString& Nombre, Currency& Min, Currency& Max, const TLimitOffers& Offers) {
  return EditKnown(TLimitKind::Nutrient, Nombre, Min, Max, Offers);
}

namespace {

// One box: empty gives Empty, otherwise a limit of 0 or more, or the refusal.
std::optional<Currency> ReadLimit(const QString& Text, std::optional<Currency> Empty, QString& Message) {
  const TAmountReading r = ReadAmount(Text);
  // Empty text gives the Empty default only when one is supplied; with nullopt it falls through to
  // the refusal below.
  if (r.Error == TAmountError::Empty && Empty) return Empty;
  if (!r) {
    Message = AmountErrorText(r, true);
    return std::nullopt;
  }
  if (r.Value->Raw() < 0) {
    Message = U(kNegativeRefused);
    return std::nullopt;
  }
  return r.Value;
}

}  // namespace

TLimitsReading ReadRestrictionLimits(TLimitKind Kind, const QString& MinText, const QString& MaxText) {
  TLimitsReading r;
  // An empty minimum reads as 0 for either kind.
  const auto min = ReadLimit(MinText, Currency(), r.Message);
  if (!min) return r;
  // An empty ingredient maximum would exclude the ingredient; it is asked for.
  const auto max = ReadLimit(MaxText, Kind == TLimitKind::Nutrient ? std::optional(Currency()) : std::nullopt,
                             r.Message);
  if (!max) {
    r.MaxRefused = true;
    // A blank ingredient maximum gets the message asking for a figure instead of the generic
    // reading error; a maximum that is typed but fails to read keeps ReadLimit's message.
    if (MaxText.trimmed().isEmpty()) r.Message = U(kIngredientMaxMissing);
    return r;
  }
  r.Ok = true;
  r.Min = *min;
  r.Max = *max;
  return r;
}

TLimitTexts LimitBoxTexts(TLimitKind Kind, std::optional<Currency> Min, std::optional<Currency> Max) {
  const auto text = [](const std::optional<Currency>& v) { return v ? AmountText(*v) : QString(); };
  // A nutrient maximum of 0 shows as an empty box, the same as no maximum; an ingredient maximum
  // of 0 still shows its figure.
  return {text(Min), Kind == TLimitKind::Nutrient && Max && Max->IsZero() ? QString() : text(Max)};
}

}  // namespace vorl
