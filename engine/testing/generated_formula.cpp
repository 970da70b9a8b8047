/*
 * Gives the formula types their rules: which limits make tableau rows, how contents become tableau
 * coefficients, and how a mix is checked and priced. MaxLimitViolation builds on TableauContent,
 * which builds on TableauCoefficient, so every check uses the rounded coefficients instead of the
 * raw contents. Describe prints every amount through FormatAmount as fixed-point text with four
 * decimals.
 */
#include "generated_formula.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace vorl::testkit {
namespace {

std::string FormatAmount(Currency value) {
  const std::int64_t raw = value.Raw();
  // The magnitude is taken in unsigned arithmetic, so even the most negative raw value negates.
  const std::uint64_t magnitude =
      raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  char text[32];
  // Whole part, then the remainder padded to four digits: with Scale 10000, -12345 prints as
  // -1.2345 and 50 as 0.0050.
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%04" PRIu64, raw < 0 ? "-" : "",
                magnitude / Currency::Scale, magnitude % Currency::Scale);
  return text;
}

}  // namespace

const char* FormulaKindName(FormulaKind kind) {
  switch (kind) {
    case FormulaKind::Ordinary: return "Ordinary";
    case FormulaKind::WholeLimits: return "WholeLimits";
    case FormulaKind::Equalities: return "Equalities";
    case FormulaKind::FixedAt100: return "FixedAt100";
    case FormulaKind::ExactByOne: return "ExactByOne";
    case FormulaKind::MaxZero: return "MaxZero";
    case FormulaKind::Infeasible: return "Infeasible";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

// Zero on both sides is no limit, not an equality at 0.
bool IsEquality(Currency min, Currency max) { return min == max && !min.IsZero(); }

bool MakesMinimumRow(const GeneratedIngredient& item) {
  return !IsEquality(item.min, item.max) && !item.min.IsZero();
}

bool MakesMaximumRow(const GeneratedIngredient& item) {
  // A negative maximum makes no row.
  return !IsEquality(item.min, item.max) && item.max.Raw() >= 0 && item.max < kNoIngredientMaximum;
}

bool MakesMinimumRow(const GeneratedNutrient& item) {
  // Only positive nutrient limits make rows, so 0 on either side means unlimited.
  return !IsEquality(item.min, item.max) && item.min.Raw() > 0;
}

bool MakesMaximumRow(const GeneratedNutrient& item) {
  return !IsEquality(item.min, item.max) && item.max.Raw() > 0;
}

Currency TableauCoefficient(Currency content) {
  // Exact integer division by 100, halves to even.
  const std::int64_t raw = content.Raw();
  std::int64_t q = raw / 100;
  const std::int64_t r = raw % 100;
  const std::int64_t twice = (r < 0 ? -r : r) * 2;
  // Rounds away from zero when the remainder is above half. An exact half is rounded only when q
  // is odd: 1234550 gives 12346 from odd 12345, 1234650 stays 12346, and -150 gives -2.
  if (twice > 100 || (twice == 100 && q % 2 != 0)) q += raw < 0 ? -1 : 1;
  return Currency::FromRaw(q);
}

double TableauContent(const GeneratedFormula& formula, std::size_t nutrient,
                      const std::vector<double>& amounts) {
  double sum = 0.0;
  // Only ingredients that have an amount count; a shorter amounts vector acts as zeros for the
  // rest.
  for (std::size_t i = 0; i < formula.ingredients.size() && i < amounts.size(); ++i)
    sum += TableauCoefficient(formula.Content(nutrient, i)).ToDouble() * amounts[i];
  return sum;
}

double MaxLimitViolation(const GeneratedFormula& formula, const std::vector<double>& amounts) {
  double worst = 0.0;
  auto below = [&](double value, Currency limit) {
    // A value above its minimum gives a negative gap, which leaves worst unchanged; above does the
    // same for maxima.
    worst = std::max(worst, limit.ToDouble() - value);
  };
  auto above = [&](double value, Currency limit) {
    worst = std::max(worst, value - limit.ToDouble());
  };

  double total = 0.0;
  for (std::size_t i = 0; i < formula.ingredients.size(); ++i) {
    const double x = i < amounts.size() ? amounts[i] : 0.0;
    const GeneratedIngredient& item = formula.ingredients[i];
    total += x;
    // A negative amount counts as a violation of its own size.
    worst = std::max(worst, -x);
    if (IsEquality(item.min, item.max)) worst = std::max(worst, std::fabs(x - item.min.ToDouble()));
    if (MakesMinimumRow(item)) below(x, item.min);
    if (MakesMaximumRow(item)) above(x, item.max);
  }
  // Distance of the total from 100 % also counts.
  worst = std::max(worst, std::fabs(total - 100.0));

  for (std::size_t n = 0; n < formula.nutrients.size(); ++n) {
    const GeneratedNutrient& item = formula.nutrients[n];
    const double level = TableauContent(formula, n, amounts);
    if (IsEquality(item.min, item.max)) worst = std::max(worst, std::fabs(level - item.min.ToDouble()));
    if (MakesMinimumRow(item)) below(level, item.min);
    if (MakesMaximumRow(item)) above(level, item.max);
  }
  return worst;
}

double ReferenceCost(const GeneratedFormula& formula) {
  double cost = 0.0;
  // Stops at the shorter of the mix and the ingredients; an empty mix costs 0.
  for (std::size_t i = 0; i < formula.reference_mix.size() && i < formula.ingredients.size(); ++i)
    cost += formula.ingredients[i].precio.ToDouble() * formula.reference_mix[i].ToDouble();
  // Prices are per unit and amounts are percents: price 2 at 50 % adds 100 before the division and
  // 1 after it.
  return cost / 100.0;
}

std::string Describe(const GeneratedFormula& formula) {
  std::string out;
  auto add = [&out](std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) out += part;
  };
  add({"formula ", FormulaKindName(formula.kind), " seed ", std::to_string(formula.seed), " #",
       std::to_string(formula.index), ": ", std::to_string(formula.ingredients.size()),
       " ingredients x ", std::to_string(formula.nutrients.size()), " nutrients\n"});
  for (std::size_t i = 0; i < formula.ingredients.size(); ++i) {
    const GeneratedIngredient& item = formula.ingredients[i];
    add({"  I", std::to_string(i), " price ", FormatAmount(item.precio), " min ",
         FormatAmount(item.min), " max ", FormatAmount(item.max)});
    // ref is printed only where the formula has a reference mix entry.
    if (i < formula.reference_mix.size()) add({" ref ", FormatAmount(formula.reference_mix[i])});
    out += '\n';
  }
  for (std::size_t n = 0; n < formula.nutrients.size(); ++n) {
    const GeneratedNutrient& item = formula.nutrients[n];
    add({"  N", std::to_string(n), " min ", FormatAmount(item.min), " max ",
         FormatAmount(item.max), " |"});
    for (std::size_t i = 0; i < formula.ingredients.size(); ++i)
      add({" ", FormatAmount(formula.Content(n, i))});
    out += '\n';
  }
  return out;
}

}  // namespace vorl::testkit
