#pragma once
// The two rounding rules of the reports, on doubles (no integer casts, so
// any finite value is safe).
namespace vorl::reports {

// To `decimals` decimals, halves to even (batch quantities and costs).
double RoundHalfEven(double value, int decimals);
// To four decimals, halves away from zero, the way the contribution cells
// are computed: the value / 0.0001, plus or minus 0.5, truncated, x 0.0001.
double RoundContribution(double value);

}  // namespace vorl::reports
