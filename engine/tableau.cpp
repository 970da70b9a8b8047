#include "tableau.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vorl {
namespace {
constexpr std::size_t kAlign = 32;                         // one AVX register
constexpr std::size_t kDoublesPerLine = kAlign / sizeof(double);
}  // namespace

void TTableau::FreeAligned::operator()(double* p) const { std::free(p); }

void TTableau::Resize(std::int32_t cols, std::int32_t rows) {
  cols_ = cols < 0 ? 0 : cols;
  rows_ = rows < 0 ? 0 : rows;
  stride_ = (static_cast<std::size_t>(cols_) + kDoublesPerLine - 1) / kDoublesPerLine *
            kDoublesPerLine;
  if (stride_ == 0) stride_ = kDoublesPerLine;
  std::size_t bytes = stride_ * static_cast<std::size_t>(rows_ == 0 ? 1 : rows_) * sizeof(double);
  void* p = std::aligned_alloc(kAlign, bytes);
  if (p == nullptr) throw std::bad_alloc();
  data_.reset(static_cast<double*>(p));
  Clear();  // the tableau starts all zero
}

void TTableau::Clear() {
  if (data_)
    std::memset(data_.get(), 0,
                stride_ * static_cast<std::size_t>(rows_ == 0 ? 1 : rows_) * sizeof(double));
}

void TTableau::RemoveRow(std::int32_t row, std::int32_t rows) {
  if (row < 1 || row > rows) return;
  if (row < rows)
    std::memmove(data_.get() + Offset(1, row), data_.get() + Offset(1, row + 1),
                 stride_ * static_cast<std::size_t>(rows - row) * sizeof(double));
  std::memset(data_.get() + Offset(1, rows), 0, stride_ * sizeof(double));
}

namespace kernels {

// An AVX2 build of each loop for the machines that have it, the baseline
// for every other x86-64. Multiplications and subtractions stay separate
// (no contraction), so both builds give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define VORL_HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define VORL_HOT_LOOP
#endif

namespace {
// Kept inline so that each clone below gets its own build of the loop.
inline void Eliminate(double* __restrict dst, const double* __restrict src, double factor,
                      std::int32_t n) {
  for (std::int32_t a = 0; a < n; ++a) dst[a] = dst[a] - factor * src[a];
}
}  // namespace

VORL_HOT_LOOP
void Pivot(double* base, std::size_t stride, std::int32_t rows, std::int32_t fil,
           std::int32_t col, std::int32_t n) {
  double* __restrict pivotRow = base + static_cast<std::size_t>(fil) * stride;
  const double pivot = pivotRow[col];
  for (std::int32_t a = 0; a < n; ++a) pivotRow[a] = pivotRow[a] / pivot;
  // The quotient rule of SafeDivide: a fault gives 0.
  for (std::int32_t a = 0; a < n; ++a)
    if (!std::isfinite(pivotRow[a])) pivotRow[a] = 0.0;
  pivotRow[col] = 1.0;
  for (std::int32_t i = 0; i < rows; ++i) {
    if (i == fil) continue;
    double* __restrict row = base + static_cast<std::size_t>(i) * stride;
    const double factor = row[col];
    if (factor == 0.0) continue;
    Eliminate(row, pivotRow, factor, n);
    row[col] = 0.0;
  }
}

VORL_HOT_LOOP
void Price(double* __restrict acc, const double* base, std::size_t stride, std::int32_t rows,
           const double* cost, std::int32_t n) {
  for (std::int32_t a = 0; a < n; ++a) acc[a] = 0.0;
  for (std::int32_t i = 0; i < rows; ++i) {
    const double c = cost[i];
    if (c == 0.0) continue;
    const double* __restrict row = base + static_cast<std::size_t>(i) * stride;
    for (std::int32_t a = 0; a < n; ++a) acc[a] = acc[a] + row[a] * c;
  }
}

}  // namespace kernels
}  // namespace vorl
