// Read-out of the solution: amounts rounded to a whole 100 %, nutrient
// contents, price ranges, shadow prices and the status of every limit.
#include <cmath>
#include <limits>

#include "helpers.h"
#include "mix_object.h"

namespace vorl {
namespace {

const Currency kStep = Currency::FromRaw(1);
// The tableau holds contents rounded to 0.01 (coefficients of 0.0001 per
// percent), so a content read back from the full values may differ by up
// to 0.005 of the unit, plus one step of rounding.
const Currency kContentTolerance = Currency::FromRaw(51);

Currency ToAmount(double v) { return v == 0.0 ? Currency() : Currency::FromDoubleOrZero(v); }

// Whether a lies above b by more than tolerance, exactly, whatever the sizes.
bool AboveBy(Currency a, Currency b, Currency tolerance) {
  return static_cast<__int128>(a.Raw()) - b.Raw() > tolerance.Raw();
}

}  // namespace

Currency TMixObject::GetRowShadow(std::int32_t row, bool perHundred) const {
  if (row <= 0 || static_cast<std::size_t>(row) >= SNI.size()) return Currency();
  double v = SNI[static_cast<std::size_t>(row)];
  if (perHundred) v = SafeDivide(v, 100.0);
  return ToAmount(v);
}

void TMixObject::RoundToHundred(TInsCol& Items) {
  constexpr std::int64_t kWhole = 1000000;  // 100 % in steps of 0.0001
  const auto n = static_cast<std::size_t>(Items.Count());
  struct Share {
    std::int64_t units = 0;
    double frac = 0.0;
    std::size_t order = 0;  // item at this place of the order
  };
  std::vector<Share> parts(n);
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double scaled = Items[i].SolReal * 10000.0;
    if (std::isnan(scaled)) continue;
    const double whole = std::trunc(scaled);
    if (!(std::fabs(whole) < 9.2e18)) {
      parts[i].units = kWhole;
      continue;
    }
    const auto units = static_cast<std::int64_t>(whole);
    // An item that would carry the sum past the integer range is a fault:
    // it counts as 0.
    std::int64_t next;
    if (__builtin_add_overflow(sum, units, &next)) continue;
    parts[i].units = units;
    parts[i].frac = scaled - whole;
    sum = next;
  }
  if (sum == 0) return;

  // Largest fractions first; among equal fractions the later item first.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = 0;
    while (at < i && parts[parts[at].order].frac > parts[i].frac) ++at;
    for (std::size_t k = i; k > at; --k) parts[k].order = parts[k - 1].order;
    parts[at].order = i;
  }
  // The missing steps go to the items in the mix, never to one at zero.
  std::int64_t d;
  if (__builtin_sub_overflow(kWhole, sum, &d)) d = std::numeric_limits<std::int64_t>::max();
  for (std::size_t k = 0; k < n && d > 0; ++k) {
    const std::size_t i = parts[k].order;
    if (!(Items[i].SolReal > kEpsilon)) continue;
    ++parts[i].units;
    --d;
  }
  for (std::size_t i = 0; i < n; ++i) Items[i].Solucion = Currency::FromRaw(parts[i].units);
}

TOrdCol TMixObject::SortBySolution(const TInsCol& Items, bool all) const {
  TOrdCol result;
  result.Reserve(static_cast<std::size_t>(Items.Count()));
  for (std::int32_t p = 0; p < Items.Count(); ++p) {
    const Currency s = Items.Items(p).Solucion;
    if (!all && s <= Currency()) continue;
    std::size_t at = 0;
    while (at < static_cast<std::size_t>(result.Count()) &&
           Items.Items(result[at].Codigo).Solucion > s)
      ++at;
    result.Insert(at).Codigo = p;
  }
  return result;
}

void TMixObject::GetSolucion() {
  const Currency zero;
  // 1. Basic ingredients.
  for (std::int32_t row = 1; row <= Fils; ++row) {
    const std::int32_t col = V[static_cast<std::size_t>(row)];
    if (col < 1 || col > Kv || !(Rhs(row) > 0)) continue;
    TInsumo& item = InsCol.Items(col - 1);
    item.Est = 3;
    item.SolReal = Rhs(row) + item.SolIni;
    item.Solucion = Currency::FromDoubleOrZero(item.SolReal);
    item.SensPrecio.Min = std::max(ToAmount(SP[1][static_cast<std::size_t>(col)]), zero);
    item.SensPrecio.Max = std::max(ToAmount(SP[2][static_cast<std::size_t>(col)]), zero);
    item.PrecSomb = GetRowShadow(item.Filas.Min, false);
    const Currency d = GetRowShadow(item.Filas.Max, false);
    if (d > item.PrecSomb) {
      item.PrecSomb = d;
      item.Est = 8;
    } else if (item.PrecSomb > zero) {
      item.Est = 7;
    }
    if (item.EsEq) item.Est = 9;
  }

  // 2. Ingredients at zero.
  for (std::int32_t b = 1; b <= Kv; ++b) {
    TInsumo& item = InsCol.Items(b - 1);
    if (!item.Solucion.IsZero()) continue;
    if (auto v = Currency::TryFromDouble(static_cast<double>(SP[1][static_cast<std::size_t>(b)])))
      item.SensPrecio.Min = *v;
    item.Est = item.Restric.Min - item.Solucion >= kStep ? 4 : 2;
  }

  // 3. Whole steps adding up to 100 %.
  RoundToHundred(InsCol);

  // An ingredient whose amount rounds to 0 is out of the mix, also when it
  // sat in the basis at a level near 0: its price range is that of an
  // ingredient left out, the price below which it would enter (never below
  // 0) and no upper limit. The basic ones' own ranges would say how far the
  // price of an ingredient the mix does not hold could move.
  for (auto& p : InsCol) {
    TInsumo& item = *p;
    if (!item.Solucion.IsZero()) continue;
    item.SensPrecio.Min = std::max(item.SensPrecio.Min, zero);
    item.SensPrecio.Max = zero;
  }

  // 4. Rounded amounts against the limits as loaded.
  for (auto& p : InsCol) {
    TInsumo& item = *p;
    if (item.Solucion.IsZero()) continue;
    if (item.Restric.Min - item.Solucion >= kStep) {
      item.Error = true;
      SolOpt = false;
      item.Est = 4;
    }
    if (item.Solucion - item.Restric.Max >= kStep) {
      item.Error = true;
      SolOpt = false;
      item.Est = 5;
    }
  }

  // 5. Ingredients of the solution, largest first.
  OrdCol = SortBySolution(InsCol, false);
  NInsSol = OrdCol.Count();

  // Content of every nutrient in the unrounded mix of the ingredients shown.
  const std::size_t kv = static_cast<std::size_t>(Kv);
  std::span<double> content = nutContent_;
  for (std::int32_t n = 0; n < NutCol->Count(); ++n) {
    double sum = 0;
    for (const auto& o : OrdCol) {
      const auto p = static_cast<std::size_t>(o->Codigo);
      sum += content_[static_cast<std::size_t>(n) * kv + p].ToDouble() * InsCol[p].SolReal;
    }
    content[static_cast<std::size_t>(n)] = sum / 100.0;
  }

  // Safety net: an optimal mix whose content lies beyond a limit by more
  // than the rounding of the coefficients explains is not optimal. It reads
  // every column as solved, so that an amount rounded to 0 of a very rich
  // ingredient (a premix) still adds its part.
  if (SolOpt) {
    for (std::int32_t n = 0; n < NutCol->Count() && SolOpt; ++n) {
      const TNutriente& item = NutCol->Items(n);
      double solved = 0;
      for (std::size_t p = 0; p < kv; ++p)
        solved += content_[static_cast<std::size_t>(n) * kv + p].ToDouble() * InsCol[p].SolReal;
      const Currency value = ToAmount(solved / 100.0);
      const bool low = AboveBy(item.Restric.Min, value, kContentTolerance);
      const bool high =
          (item.Usado.Max || item.EsEq) && AboveBy(value, item.Restric.Max, kContentTolerance);
      if (low || high) SolOpt = false;
    }
  }

  // 6. Nutrients.
  for (std::int32_t n = 0; n < NutCol->Count(); ++n) {
    TNutriente& item = NutCol->Items(n);
    if (SolOpt && item.EsEq) {
      item.SolReal = item.Restric.Min.ToDouble();
      item.Solucion = item.Restric.Min;
      item.Est = 9;
      continue;
    }
    item.SolReal = content[static_cast<std::size_t>(n)];
    item.Solucion = ToAmount(item.SolReal);
    item.Est = item.Solucion.IsZero() ? 2 : 3;
    // In an alternative mix as in an optimal one, a content beyond a limit
    // by no more than the coefficients' rounding explains meets the limit.
    // What the iterations could not meet stays in error.
    const bool unmet = item.Error;
    auto meets = [&](Currency limit) {
      return SolOpt || (!unmet && !AboveBy(limit, item.Solucion, kContentTolerance) &&
                        !AboveBy(item.Solucion, limit, kContentTolerance));
    };
    if (!SolOpt && item.EsEq && meets(item.Restric.Min)) {
      item.Solucion = item.Restric.Min;
      item.Est = 9;
    }
    if (item.Restric.Min > item.Solucion) {
      if (meets(item.Restric.Min)) {
        item.Solucion = item.Restric.Min;
        item.Est = 7;
      } else {
        item.Error = true;
        item.Est = item.EsEq ? 6 : 4;
      }
    }
    if (item.Usado.Max && item.Solucion > item.Restric.Max) {
      if (meets(item.Restric.Max)) {
        item.Solucion = item.Restric.Max;
        item.Est = 8;
      } else {
        item.Error = true;
        item.Est = item.EsEq ? 6 : 5;
      }
    }
    const Currency smin = GetRowShadow(item.Filas.Min, true);
    const Currency smax = GetRowShadow(item.Filas.Max, true);
    item.PrecSomb = smax > smin ? smax : smin;
    if (!item.Error && item.PrecSomb > zero) {
      if (smax > smin) {
        item.Est = 8;
        item.Solucion = item.Restric.Max;
      } else {
        item.Est = 7;
        item.Solucion = item.Restric.Min;
      }
    }
  }
}

}  // namespace vorl
