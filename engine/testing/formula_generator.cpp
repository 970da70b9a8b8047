/*
 * Builds random least-cost formulas that depend only on a seed and an index. Build seeds a Draft,
 * takes or draws a kind, and hands the Draft to one Build routine. Each routine calls MakeItems
 * first to draw prices and contents. It then sets a reference mix and draws limits around it so
 * that the mix meets them, and calls EnsureMaximaReachHundred near the end. Draft keeps tableau
 * coefficients beside the contents, so every content change that later levels depend on goes
 * through SetContent. Routines whose limits the mix is known to meet call FinishWithMix to store
 * that mix in the formula.
 */
#include "formula_generator.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace vorl::testkit {
namespace {

constexpr std::int64_t kWhole = Currency::Scale;          // 1.0000
constexpr std::int64_t kHundred = 100 * Currency::Scale;  // 100.0000

// Scrambles a 64-bit value so that neighbouring seeds and indices give unrelated engine seeds;
// Build applies it twice, over the index and then over the seed.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Draws from the raw engine output only, so the sequence is the same with
// every standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : engine_(seed) {}
  // Keeps the top 53 bits of one raw draw and scales them by 2^-53, giving a double in [0, 1).
  double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  // Inclusive range [lo, hi], taken as one raw draw modulo the range's width: Int(0, 5) takes the
  // draw modulo 6. hi must not be below lo.
  std::int64_t Int(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(engine_() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Uniform stays below 1, so p of 0 is never true and p of 1 is always true.
  bool Chance(double p) { return Uniform() < p; }

 private:
  std::mt19937_64 engine_;
};

// Values handled here are small (below 1e12 steps), so the conversions are safe.
std::int64_t FloorTo(double raw, std::int64_t step) {
  // Rounds down to a multiple of step: 1234.7 with step 100 gives floor(12.347) = 12, so 1200.
  return static_cast<std::int64_t>(std::floor(raw / static_cast<double>(step))) * step;
}
std::int64_t CeilTo(double raw, std::int64_t step) {
  // Rounds up to a multiple of step: 1234.7 with step 100 gives 1300, while 1200 stays 1200.
  return static_cast<std::int64_t>(std::ceil(raw / static_cast<double>(step))) * step;
}
// Turns a plain decimal into steps, rounded to nearest: with Scale 10000, 2.5 gives 25000.
std::int64_t RawOf(double value) { return static_cast<std::int64_t>(std::llround(value * kWhole)); }

// Working state of one formula: the tableau's coefficients in steps of
// 0.0001, the reference mix in steps, and the nutrient levels of that mix in
// steps (exact when the mix is in whole percents).
struct Draft {
  // The one stream every draw reads, so the order of calls inside the Build routines fixes the
  // formula.
  Rng rng;
  GeneratedFormula f;
  // coef[n][i] is TableauCoefficient of f.contents[n][i] in steps; SetContent keeps the two in
  // step.
  std::vector<std::vector<std::int64_t>> coef;
  std::vector<double> scale;  // typical content of each nutrient, in steps
  // Reference mix per ingredient in percent steps; it sums to kHundred once a Make*Mix function
  // has run.
  std::vector<std::int64_t> mix;

  explicit Draft(std::uint64_t seed) : rng(seed) {}

  std::size_t Ingredients() const { return f.ingredients.size(); }
  std::size_t Nutrients() const { return f.nutrients.size(); }

  // Writes the content and its coefficient together, so Level and any limits drawn afterwards see
  // the change.
  void SetContent(std::size_t n, std::size_t i, std::int64_t raw) {
    f.contents[n][i] = Currency::FromRaw(raw);
    coef[n][i] = TableauCoefficient(f.contents[n][i]).Raw();
  }

  // Level of nutrient n in the reference mix, in steps of its unit.
  double Level(std::size_t n) const {
    std::int64_t sum = 0;  // coefficient steps x percent steps: below 2^63 here
    for (std::size_t i = 0; i < Ingredients(); ++i) sum += coef[n][i] * mix[i];
    // coef is in coefficient steps and mix in percent steps, so dividing by kWhole gives unit
    // steps: coefficient 1235 at 100 % (1000000) gives 123500, that is 12.35.
    return static_cast<double>(sum) / kWhole;
  }
};

// Labels only; no number drawn depends on the unit chosen.
const char* const kUnits[] = {"%", "Mcal/kg", "mg/kg", "g/kg", "ppm", "UI/kg"};
// Typical size of a nutrient; each content is drawn between 2 % and 100 % of the scale chosen.
const double kScales[] = {0.05, 0.5, 2.0, 10.0, 50.0, 400.0, 3500.0};

// Draws in a fixed order: all prices first, then for each nutrient its unit, scale, zero rate and
// contents.
void MakeItems(Draft& d, int ingredients, int nutrients, bool wholeNumbers) {
  GeneratedFormula& f = d.f;
  for (int i = 0; i < ingredients; ++i) {
    GeneratedIngredient item;
    item.codigo = 101 + i;
    item.nombre = "Insumo " + std::to_string(i + 1);
    std::int64_t price = d.rng.Int(500, 25000);  // 0.05 .. 2.5 per unit
    // Whole-number mode rounds prices down to a multiple of 100 steps (0.01) with 0.01 as the
    // floor: 12345 becomes 12300.
    if (wholeNumbers) price = std::max<std::int64_t>(100, price / 100 * 100);
    item.precio = Currency::FromRaw(price);
    f.ingredients.push_back(item);
  }
  // Sizes contents and coef before the first SetContent call, which indexes both.
  f.contents.assign(nutrients, std::vector<Currency>(ingredients));
  d.coef.assign(nutrients, std::vector<std::int64_t>(ingredients, 0));
  for (int n = 0; n < nutrients; ++n) {
    GeneratedNutrient item;
    item.codigo = 1 + n;
    item.nombre = "Nutriente " + std::to_string(n + 1);
    item.unidad = kUnits[d.rng.Int(0, std::size(kUnits) - 1)];
    f.nutrients.push_back(item);

    const double scale = kScales[d.rng.Int(0, std::size(kScales) - 1)];
    // Kept in steps so DrawNutrientLimits can size a maximum for a nutrient the mix lacks.
    d.scale.push_back(scale * kWhole);
    // Each nutrient gets its own share of zero contents, between 20 % and 70 %.
    const double zeros = d.rng.Uniform(0.2, 0.7);
    const bool whole = wholeNumbers && d.rng.Chance(0.5);
    for (int i = 0; i < ingredients; ++i) {
      std::int64_t raw = 0;
      if (!d.rng.Chance(zeros)) raw = RawOf(scale * d.rng.Uniform(0.02, 1.0));
      // Truncates to whole units: 37000 steps (3.7) become 30000 (3).
      if (whole) raw = raw / kWhole * kWhole;
      d.SetContent(n, i, raw);
    }
  }
}

// A mix of `support` ingredients in steps of `step` (0.01 % or 1 %) adding up
// to exactly 100 %; the support avoids the ingredients in `avoid`.
void MakeReferenceMix(Draft& d, int support, std::int64_t step,
                      const std::vector<std::size_t>& avoid = {}) {
  // Candidates are all ingredients not in avoid, in index order.
  std::vector<std::size_t> pool;
  for (std::size_t i = 0; i < d.Ingredients(); ++i)
    if (std::find(avoid.begin(), avoid.end(), i) == avoid.end()) pool.push_back(i);
  support = std::clamp<int>(support, 1, static_cast<int>(pool.size()));
  // Partial Fisher-Yates shuffle: the first `support` entries of pool become a random choice
  // without repeats.
  for (int k = 0; k < support; ++k)
    std::swap(pool[k], pool[k + d.rng.Int(0, static_cast<std::int64_t>(pool.size()) - 1 - k)]);

  // Number of steps in 100 %: 100 for step kWhole, 10000 for step 100.
  const std::int64_t units = kHundred / step;
  std::vector<double> weight(support);
  double total = 0.0;
  for (double& w : weight) total += (w = d.rng.Uniform(0.1, 1.0));
  std::vector<std::int64_t> share(support);
  std::int64_t sum = 0;
  for (int k = 0; k < support; ++k)
    sum += share[k] = std::max<std::int64_t>(1, static_cast<std::int64_t>(weight[k] / total * units));
  // Repairs the total one unit at a time: an excess comes off the largest share, and a shortfall
  // goes onto random shares. The 99 above gains one unit.
  while (sum != units) {
    const auto largest = std::max_element(share.begin(), share.end());
    if (sum > units) { --*largest; --sum; }
    else { ++share[d.rng.Int(0, support - 1)]; ++sum; }
  }
  // Ingredients outside the support stay at 0; shares are turned from units back into percent
  // steps.
  d.mix.assign(d.Ingredients(), 0);
  for (int k = 0; k < support; ++k) d.mix[pool[k]] = share[k] * step;
}

void MakeSingleMix(Draft& d, std::size_t only) {
  d.mix.assign(d.Ingredients(), 0);
  d.mix[only] = kHundred;
}

// Limits around the reference mix, so the mix meets them. With `step` a
// whole unit the limits are whole numbers and often met exactly.
void DrawNutrientLimits(Draft& d, std::int64_t step, double tight) {
  // The tableau coefficients and the mix must be set before this runs, since every limit comes
  // from Level.
  for (std::size_t n = 0; n < d.Nutrients(); ++n) {
    GeneratedNutrient& item = d.f.nutrients[n];
    const double level = d.Level(n);
    const double u = d.rng.Uniform();
    // tight is the chance that a side sits exactly at the level instead of up to 25 % below it or
    // 30 % above it.
    const double low = d.rng.Chance(tight) ? 1.0 : d.rng.Uniform(0.75, 1.0);
    const double high = d.rng.Chance(tight) ? 1.0 : d.rng.Uniform(1.0, 1.3);
    std::int64_t min = 0, max = 0;
    // Bands of u: below 0.15 no limit, up to 0.50 a minimum, up to 0.70 a maximum, up to 0.95
    // both, and above that an equality or a one-step range. low and high are drawn even when the
    // band ignores them.
    if (u < 0.15) continue;
    if (u < 0.95) {
      if (u < 0.50 || u >= 0.70) min = FloorTo(level * low, step);
      // When the mix has none of the nutrient, a maximum of 5 % to 50 % of its scale still holds
      // at level 0.
      if (u >= 0.50) max = level > 0 ? CeilTo(level * high, step)
                                     : CeilTo(d.scale[n] * d.rng.Uniform(0.05, 0.5), step);
    } else if (level > 0 && std::fmod(level, static_cast<double>(step)) == 0.0) {
      min = max = static_cast<std::int64_t>(level);  // exact: the mix meets it
    } else if (level > 0 && step == 1) {
      min = max = std::llround(level);  // off by a fraction of a step
    } else {
      // The narrowest range of whole steps around the level: 123456.7 with step 10000 gives 120000
      // and 130000. A zero level gives 0 and 0, which is no limit.
      min = FloorTo(level, step);
      max = CeilTo(level, step);
    }
    // A result below 0 is stored as 0, which reads as no limit.
    item.min = Currency::FromRaw(std::max<std::int64_t>(0, min));
    item.max = Currency::FromRaw(std::max<std::int64_t>(0, max));
  }
}

void DrawIngredientLimits(Draft& d, std::int64_t step, double tight) {
  for (std::size_t i = 0; i < d.Ingredients(); ++i) {
    GeneratedIngredient& item = d.f.ingredients[i];
    const double x = static_cast<double>(d.mix[i]);
    const double u = d.rng.Uniform();
    // For an ingredient in the mix: below 0.25 a minimum, 0.25 to 0.5 a maximum, 0.5 to 0.6 both,
    // and above that nothing. An ingredient absent from the mix only gets a maximum, which 0
    // meets.
    if (d.mix[i] > 0) {
      if (u < 0.25 || (u >= 0.5 && u < 0.6))
        item.min = Currency::FromRaw(FloorTo(x * (d.rng.Chance(tight) ? 1.0 : d.rng.Uniform(0.3, 1.0)), step));
      if (u >= 0.25 && u < 0.6) {
        const std::int64_t max = CeilTo(x * (d.rng.Chance(tight) ? 1.0 : d.rng.Uniform(1.0, 2.5)), step);
        // Capped at kHundred, the value that means no maximum.
        item.max = Currency::FromRaw(std::min(max, kHundred));
      }
    } else if (u < 0.15) {
      // At least one step, because a maximum of 0 would shut the ingredient out.
      item.max = Currency::FromRaw(std::max(step, FloorTo(d.rng.Uniform(0.5, 20.0) * kWhole, step)));
    }
  }
}

// The solver refuses formulas whose maxima add up to less than 100 %; lift
// the maxima of unprotected ingredients until they reach it.
void EnsureMaximaReachHundred(Draft& d, const std::vector<std::size_t>& keep = {}) {
  // Summed again after each change; ingredients not in keep are opened in index order until the
  // maxima reach kHundred, so only as many as needed are touched.
  auto sum = [&] {
    std::int64_t s = 0;
    for (const auto& item : d.f.ingredients) s += item.max.Raw();
    return s;
  };
  for (std::size_t i = 0; i < d.Ingredients() && sum() < kHundred; ++i)
    if (std::find(keep.begin(), keep.end(), i) == keep.end()) d.f.ingredients[i].max = kNoIngredientMaximum;
}

// Draws until the index differs from not_this; this needs at least two ingredients to end.
std::size_t PickOther(Draft& d, std::size_t not_this) {
  std::size_t i = not_this;
  while (i == not_this) i = static_cast<std::size_t>(d.rng.Int(0, d.Ingredients() - 1));
  return i;
}

void FinishWithMix(Draft& d) {
  d.f.reference_mix.clear();
  // Turns the mix steps back into Currency as the stored reference mix.
  for (std::int64_t raw : d.mix) d.f.reference_mix.push_back(Currency::FromRaw(raw));
}

void BuildOrdinary(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, false);
  // Support goes up to the larger of 12 and a quarter of the ingredients, but never past their
  // count: 60 ingredients allow 15.
  const int most = std::min(ingredients, std::max(12, ingredients / 4));
  // Step 100 puts the mix in hundredths of a percent, so Level is not always a whole number of
  // steps.
  MakeReferenceMix(d, static_cast<int>(d.rng.Int(2, most)), 100);
  // Step 1: limits are only rounded to four decimals.
  DrawNutrientLimits(d, 1, 0.0);
  DrawIngredientLimits(d, 1, 0.0);
  EnsureMaximaReachHundred(d);
  // Rounded equalities may miss the mix by a fraction of a step.
  bool exact = true;
  // Any nutrient equality leaves the formula without a reference mix.
  for (const auto& item : d.f.nutrients) exact = exact && !IsEquality(item.min, item.max);
  if (exact) FinishWithMix(d);
}

void BuildWholeLimits(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, true);
  // At most 8 ingredients in whole percents, so Level is exact and whole-unit limits often equal
  // it.
  MakeReferenceMix(d, static_cast<int>(d.rng.Int(2, std::min(ingredients, 8))), kWhole);
  DrawNutrientLimits(d, kWhole, 0.4);
  DrawIngredientLimits(d, kWhole, 0.4);
  EnsureMaximaReachHundred(d);
  FinishWithMix(d);
}

// Limits are drawn first and some are then replaced by equalities at the mix's own levels, so
// drawn limits and equalities both hold for the mix.
void BuildEqualities(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, false);
  MakeReferenceMix(d, static_cast<int>(d.rng.Int(2, std::min(ingredients, 8))), kWhole);
  DrawNutrientLimits(d, 1, 0.2);
  DrawIngredientLimits(d, 1, 0.2);
  // Equalities at the mix's own levels: exact, since the mix is in whole percents.
  const std::int64_t wanted = d.rng.Int(1, 3);
  std::int64_t made = 0;
  for (std::size_t n = 0; n < d.Nutrients() && made < wanted; ++n) {
    // Truncation loses nothing here, since with whole-percent shares coef times mix is a multiple
    // of kWhole.
    const auto level = static_cast<std::int64_t>(d.Level(n));
    // Each nutrient with a positive level has an even chance, until 1 to 3 equalities exist.
    if (level <= 0 || !d.rng.Chance(0.5)) continue;
    d.f.nutrients[n].min = d.f.nutrients[n].max = Currency::FromRaw(level);
    ++made;
  }
  // Ensures at least one equality. It takes the first nutrient with a positive level, else the
  // last nutrient, which then gets 25000 steps in the ingredient with the largest share.
  if (made == 0) {
    std::size_t n = 0;
    while (n + 1 < d.Nutrients() && d.Level(n) <= 0) ++n;
    if (d.Level(n) <= 0) d.SetContent(n, std::max_element(d.mix.begin(), d.mix.end()) - d.mix.begin(), 25000);
    const auto level = static_cast<std::int64_t>(d.Level(n));
    d.f.nutrients[n].min = d.f.nutrients[n].max = Currency::FromRaw(level);
  }
  const std::int64_t fixed = d.rng.Int(1, 2);
  // Fixes the first 1 or 2 ingredients of the mix at their own shares.
  for (std::size_t i = 0, k = 0; i < d.Ingredients() && static_cast<std::int64_t>(k) < fixed; ++i) {
    if (d.mix[i] == 0) continue;
    d.f.ingredients[i].min = d.f.ingredients[i].max = Currency::FromRaw(d.mix[i]);
    ++k;
  }
  EnsureMaximaReachHundred(d);
  FinishWithMix(d);
}

// Limits of the other nutrients and ingredients around a one-ingredient mix.
void LimitsAroundSingle(Draft& d, std::size_t only, std::size_t skip_nutrient) {
  MakeSingleMix(d, only);
  // Saves the nutrient at skip_nutrient so that redrawing the limits keeps what the caller set; an
  // index past the end saves nothing.
  std::vector<GeneratedNutrient> kept;
  if (skip_nutrient < d.Nutrients()) kept.push_back(d.f.nutrients[skip_nutrient]);
  DrawNutrientLimits(d, 1, 0.3);
  if (skip_nutrient < d.Nutrients()) d.f.nutrients[skip_nutrient] = kept.front();
  // Other ingredients now and then get a maximum of 0.5 to 30 %; the mix has none of them, so it
  // still meets these.
  for (std::size_t i = 0; i < d.Ingredients(); ++i)
    if (i != only && d.rng.Chance(0.15))
      d.f.ingredients[i].max = Currency::FromRaw(RawOf(d.rng.Uniform(0.5, 30.0)));
}

void BuildFixedAt100(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, false);
  const auto only = static_cast<std::size_t>(d.rng.Int(0, ingredients - 1));
  // Passing Nutrients() as the skip index redraws every nutrient.
  LimitsAroundSingle(d, only, d.Nutrients());
  // Minimum = maximum = 100 makes an equality fixing the ingredient; keep stops
  // EnsureMaximaReachHundred from changing it.
  d.f.ingredients[only].min = d.f.ingredients[only].max = kNoIngredientMaximum;
  EnsureMaximaReachHundred(d, {only});
  FinishWithMix(d);
}

void BuildExactByOne(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, false);
  const auto n = static_cast<std::size_t>(d.rng.Int(0, nutrients - 1));
  const std::int64_t variant = d.rng.Int(0, 2);  // minimum, equality, maximum
  std::vector<std::int64_t>& row = d.coef[n];
  std::size_t only;
  if (variant < 2) {
    // Only the richest ingredient at 100 % reaches the limit.
    only = std::max_element(row.begin(), row.end()) - row.begin();
    // If no ingredient has the nutrient, the first of the equal zeros gets 1 to 50 units.
    if (row[only] == 0) d.SetContent(n, only, kWhole * d.rng.Int(1, 50));
  } else {
    // Every ingredient has some; only the poorest at 100 % stays within the maximum.
    for (std::size_t i = 0; i < d.Ingredients(); ++i)
      if (row[i] < 100) d.SetContent(n, i, RawOf(d.rng.Uniform(1.0, 30.0)));
    // After the loop every coefficient is at least 100 steps; the first of the smallest ones is
    // taken.
    only = std::min_element(row.begin(), row.end()) - row.begin();
  }
  // Level of `only` alone at 100 %: coefficient 1235 gives 123500 steps, that is 12.35.
  const Currency limit = Currency::FromRaw(row[only] * 100);
  GeneratedNutrient& item = d.f.nutrients[n];
  // Variant 0 sets only a minimum, 1 an equality and 2 only a maximum; 0 on a side means none.
  item.min = variant == 2 ? Currency() : limit;
  item.max = variant == 0 ? Currency() : limit;
  // Skips n so the limit just set survives the redraw of the other nutrients.
  LimitsAroundSingle(d, only, n);
  EnsureMaximaReachHundred(d);
  FinishWithMix(d);
}

void BuildMaxZero(Draft& d, int ingredients, int nutrients) {
  MakeItems(d, ingredients, nutrients, false);
  // Shut out 1 to 3 ingredients, the first of them made the cheapest.
  std::vector<std::size_t> shut;
  // 1 to 3 ingredients, leaving at least 2 outside: 4 ingredients allow 1 or 2.
  const std::int64_t count = d.rng.Int(1, std::min(3, ingredients - 2));
  while (static_cast<std::int64_t>(shut.size()) < count) {
    const auto i = static_cast<std::size_t>(d.rng.Int(0, ingredients - 1));
    if (std::find(shut.begin(), shut.end(), i) == shut.end()) shut.push_back(i);
  }
  // The mix comes from the ingredients left open, with at most 12 in its support.
  const int most = std::min(ingredients - static_cast<int>(shut.size()), 12);
  MakeReferenceMix(d, static_cast<int>(d.rng.Int(std::min(2, most), most)), 100, shut);
  DrawNutrientLimits(d, 1, 0.0);
  DrawIngredientLimits(d, 1, 0.0);
  std::int64_t cheapest = d.f.ingredients[0].precio.Raw();
  for (const auto& item : d.f.ingredients) cheapest = std::min(cheapest, item.precio.Raw());
  // Half the lowest price, at least one step, so the first shut ingredient undercuts every other
  // one.
  d.f.ingredients[shut.front()].precio = Currency::FromRaw(std::max<std::int64_t>(1, cheapest / 2));
  // A maximum of 0 is a real limit; the mix avoided these ingredients, so it still meets it.
  for (std::size_t i : shut) {
    d.f.ingredients[i].min = Currency();
    d.f.ingredients[i].max = Currency();
  }
  // Removes any nutrient equality so the reference mix stays exact.
  for (auto& item : d.f.nutrients)
    if (IsEquality(item.min, item.max)) item.max = item.min = Currency();
  // Keeping the shut ingredients out stops their zero maxima from being opened.
  EnsureMaximaReachHundred(d, shut);
  FinishWithMix(d);
}

void BuildInfeasible(Draft& d, int ingredients, int nutrients) {
  BuildOrdinary(d, ingredients, nutrients);
  // The new limits can't be met, so the formula has no reference mix.
  d.f.reference_mix.clear();
  const auto n = static_cast<std::size_t>(d.rng.Int(0, nutrients - 1));
  const auto a = static_cast<std::size_t>(d.rng.Int(0, ingredients - 1));
  GeneratedNutrient& nutrient = d.f.nutrients[n];
  GeneratedIngredient& ingredient = d.f.ingredients[a];
  // a, and b in case 2, keep their changed maxima through EnsureMaximaReachHundred.
  std::vector<std::size_t> keep{a};
  switch (d.rng.Int(0, 5)) {
    case 0: {  // a nutrient minimum above what the richest ingredient gives alone
      // The most the nutrient can reach: the largest coefficient at 100 %.
      const std::int64_t best = *std::max_element(d.coef[n].begin(), d.coef[n].end()) * 100;
      // The minimum lies 1 % to 20 % above that, and at least one step above it.
      nutrient.min = Currency::FromRaw(best + std::max<std::int64_t>(1, RawOf(d.rng.Uniform(0.01, 0.2)) * best / kWhole));
      nutrient.max = Currency();
      break;
    }
    case 1: {  // a nutrient maximum below what the poorest ingredient gives alone
      // Raises coefficients below 2 steps, so half the smallest level is still positive; a maximum
      // of 0 would be no limit.
      for (std::size_t i = 0; i < d.Ingredients(); ++i)
        if (d.coef[n][i] < 2) d.SetContent(n, i, RawOf(d.rng.Uniform(0.5, 20.0)));
      const std::int64_t least = *std::min_element(d.coef[n].begin(), d.coef[n].end()) * 100;
      nutrient.min = Currency();
      nutrient.max = Currency::FromRaw(least / 2);
      break;
    }
    case 2: {  // two ingredient minima adding up to more than 100 %
      const std::size_t b = PickOther(d, a);
      ingredient.min = Currency::FromRaw(RawOf(d.rng.Uniform(50.0, 70.0)));
      // b's minimum exceeds what a leaves of 100 % by 1 to 100000 steps.
      d.f.ingredients[b].min = Currency::FromRaw(kHundred - ingredient.min.Raw() + d.rng.Int(1, 100000));
      // Both are opened so that only their minima conflict.
      ingredient.max = d.f.ingredients[b].max = kNoIngredientMaximum;
      keep.push_back(b);
      break;
    }
    case 3: {  // a nutrient minimum above its maximum
      const std::int64_t top = d.rng.Int(kWhole, 100 * kWhole);
      nutrient.min = Currency::FromRaw(top);
      // The maximum is 80 % of the minimum: a minimum of 50000 gives 40000.
      nutrient.max = Currency::FromRaw(top * 4 / 5);
      break;
    }
    case 4:  // an ingredient minimum above its maximum
      ingredient.max = Currency::FromRaw(RawOf(d.rng.Uniform(1.0, 50.0)));
      ingredient.min = Currency::FromRaw(ingredient.max.Raw() + d.rng.Int(1, 100000));
      break;
    default:  // an ingredient minimum with a maximum of 0
      ingredient.min = Currency::FromRaw(RawOf(d.rng.Uniform(0.5, 20.0)));
      ingredient.max = Currency();
      break;
  }
  EnsureMaximaReachHundred(d, keep);
}

FormulaKind DrawKind(Rng& rng) {
  // u of 0 to 3 gives Ordinary (4 in 10); 4 to 9 give kAllFormulaKinds[1] to [6], one each.
  const std::int64_t u = rng.Int(0, 9);
  if (u < 4) return FormulaKind::Ordinary;
  return kAllFormulaKinds[u - 3];
}

GeneratedFormula Build(std::uint64_t seed, std::uint64_t index, const FormulaKind* kind,
                       int ingredients, int nutrients) {
  // Each (seed, index) gets its own stream, so a formula does not depend on the ones drawn before
  // it.
  Draft d(SplitMix(seed ^ SplitMix(index + 0x5EED)));
  // A given kind spends no draw, so the same seed and index can give different formulas with and
  // without it.
  d.f.kind = kind ? *kind : DrawKind(d.rng);
  d.f.seed = seed;
  d.f.index = index;
  // Zero or negative sizes mean draw one: 5 to 60 ingredients and 3 to 40 nutrients.
  if (ingredients <= 0) ingredients = static_cast<int>(d.rng.Int(5, 60));
  if (nutrients <= 0) nutrients = static_cast<int>(d.rng.Int(3, 40));
  switch (d.f.kind) {
    case FormulaKind::Ordinary: BuildOrdinary(d, ingredients, nutrients); break;
    case FormulaKind::WholeLimits: BuildWholeLimits(d, ingredients, nutrients); break;
    case FormulaKind::Equalities: BuildEqualities(d, ingredients, nutrients); break;
    case FormulaKind::FixedAt100: BuildFixedAt100(d, ingredients, nutrients); break;
    case FormulaKind::ExactByOne: BuildExactByOne(d, ingredients, nutrients); break;
    case FormulaKind::MaxZero: BuildMaxZero(d, ingredients, nutrients); break;
    case FormulaKind::Infeasible: BuildInfeasible(d, ingredients, nutrients); break;
  }
  return std::move(d.f);
}

}  // namespace

GeneratedFormula GenerateFormula(std::uint64_t seed, std::uint64_t index) {
  return Build(seed, index, nullptr, 0, 0);
}

GeneratedFormula GenerateFormula(std::uint64_t seed, std::uint64_t index, FormulaKind kind) {
  return Build(seed, index, &kind, 0, 0);
}

std::vector<GeneratedFormula> GenerateFormulas(std::uint64_t seed, std::size_t count) {
  std::vector<GeneratedFormula> formulas;
  formulas.reserve(count);
  // Each formula depends only on seed and k, so any single one can be remade with
  // GenerateFormula(seed, k).
  for (std::size_t k = 0; k < count; ++k) formulas.push_back(GenerateFormula(seed, k));
  return formulas;
}

GeneratedFormula GenerateSizedFormula(std::uint64_t seed, std::uint64_t index, int ingredients,
                                      int nutrients) {
  const FormulaKind kind = FormulaKind::Ordinary;
  // Sizes are raised to at least 2 ingredients and 1 nutrient.
  return Build(seed, index, &kind, std::max(ingredients, 2), std::max(nutrients, 1));
}

}  // namespace vorl::testkit
