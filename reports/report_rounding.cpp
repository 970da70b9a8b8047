/*
 * Implements both report roundings with floor, fmod and trunc on doubles, so no value is narrowed
 * to an integer type.
 */
#include "report_rounding.h"

#include <cmath>

namespace vorl::reports {

double RoundHalfEven(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double v = value * scale;
  if (!std::isfinite(v)) return value;
  double fl = std::floor(v);
  double diff = v - fl;
  double r;
  if (diff > 0.5) r = fl + 1.0;
  else if (diff < 0.5) r = fl;
  else r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
  return r / scale;
}

double RoundContribution(double value) {
  double q = value / 0.0001;
  q += value >= 0 ? 0.5 : -0.5;
  return std::trunc(q) * 0.0001;
}

}  // namespace vorl::reports
