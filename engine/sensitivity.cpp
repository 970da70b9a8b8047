// Price ranges of the ingredients and shadow prices of the rows, from the
// final tableau and the reduced costs of the final basis.
#include <algorithm>
#include <cmath>

#include "helpers.h"
#include "mix_object.h"

namespace vorl {

bool TMixObject::ColumnIsBasic(std::int32_t Col) const {
  for (std::int32_t row = 1; row <= Fils; ++row)
    if (V[static_cast<std::size_t>(row)] == Col) return true;
  return false;
}

void TMixObject::SensibilidadPrecios() {
  std::fill(SP[1].begin(), SP[1].end(), 0.0f);
  std::fill(SP[2].begin(), SP[2].end(), 0.0f);
  std::span<std::int32_t> basic = basicScratch_;
  std::fill(basic.begin(), basic.end(), 0);
  for (std::int32_t row = 1; row <= Fils; ++row) {
    const std::int32_t k = V[static_cast<std::size_t>(row)];
    if (k >= 1 && k <= Kv) basic[static_cast<std::size_t>(k)] = 1;
  }
  const std::int32_t lastReal = Kv + Kx;

  // Basic ingredients: how far the price may fall or rise before another
  // column prices out better.
  for (std::int32_t e = 1; e <= Fils; ++e) {
    const std::int32_t k = V[static_cast<std::size_t>(e)];
    if (k < 1 || k > Kv) continue;
    double down = 3.4e38;
    double up = 99999.9999;
    for (std::int32_t i = 1; i <= lastReal; ++i) {
      if (i <= Kv && basic[static_cast<std::size_t>(i)]) continue;
      const double z = Z[static_cast<std::size_t>(i)];
      const double m = M(i, e);
      // Round-off below the pivot tolerance is no entry, and a reduced cost
      // within it is 0.
      if (!(z >= -kEpsilon) || !(std::fabs(m) > kEpsilon)) continue;
      const double ratio = Quotient(z < 0 ? 0.0 : z, std::fabs(m));
      if (m > 0 && ratio < up) up = ratio;
      if (m < 0 && ratio < down) down = ratio;
    }
    const double price = C[static_cast<std::size_t>(k)];
    SP[1][static_cast<std::size_t>(k)] = static_cast<float>(down > 3.4e37 ? price : price - down);
    SP[2][static_cast<std::size_t>(k)] = static_cast<float>(price + up);
  }

  // Ingredients left out: the price below which they would enter.
  for (std::int32_t c = 1; c <= Kv; ++c) {
    const double z = Z[static_cast<std::size_t>(c)];
    if (!(z > 0)) continue;
    const double lower = C[static_cast<std::size_t>(c)] - z;
    SP[1][static_cast<std::size_t>(c)] = static_cast<float>(lower < 0 ? 0.0 : lower);
  }
}

void TMixObject::SensibilidadNI() {
  // One entry per row left after phase 2.
  SNI = std::span<float>(floats_).subspan(2 * (static_cast<std::size_t>(Kv) + 1),
                                          static_cast<std::size_t>(Fils) + 1);
  std::fill(SNI.begin(), SNI.end(), 0.0f);
  for (std::int32_t row = 1; row <= Fils; ++row) {
    const std::int32_t b = B[static_cast<std::size_t>(row)];
    if (b > 0 && Z[static_cast<std::size_t>(b)] > 0)
      SNI[static_cast<std::size_t>(row)] = static_cast<float>(Z[static_cast<std::size_t>(b)]);
  }
}

}  // namespace vorl
