#pragma once
// Dense simplex tableau: one contiguous, 32-byte aligned row per constraint
// so that the elimination streams through memory and vectorises. Rows and
// columns are numbered from 1 as the solver numbers them; the right-hand
// side is a column like the others.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorl {

class TTableau {
public:
  // Room for `cols` columns (right-hand side included) and `rows` rows, zeros.
  void Resize(std::int32_t cols, std::int32_t rows);
  void Clear();

  double& operator()(std::int32_t col, std::int32_t row) {
    return data_[Offset(col, row)];
  }
  double operator()(std::int32_t col, std::int32_t row) const {
    return data_[Offset(col, row)];
  }
  // Column 1 of a row.
  double* Row(std::int32_t row) { return data_.get() + Offset(1, row); }
  const double* Row(std::int32_t row) const { return data_.get() + Offset(1, row); }

  // Moves rows row+1..rows up by one.
  void RemoveRow(std::int32_t row, std::int32_t rows);

  double* Data() { return data_.get(); }
  std::size_t Stride() const { return stride_; }
  std::int32_t Cols() const { return cols_; }
  std::int32_t Rows() const { return rows_; }

private:
  std::size_t Offset(std::int32_t col, std::int32_t row) const {
    return static_cast<std::size_t>(row - 1) * stride_ + static_cast<std::size_t>(col - 1);
  }
  struct FreeAligned {
    void operator()(double* p) const;
  };
  std::unique_ptr<double[], FreeAligned> data_;
  std::size_t stride_ = 0;
  std::int32_t cols_ = 0;
  std::int32_t rows_ = 0;
};

// The loops every pivot and every pricing spends its time in. Rows are
// `stride` doubles apart from `base`; indices here count from 0.
namespace kernels {
// Gauss-Jordan step on entry (col, fil) over the first n columns: the pivot
// row is divided by the pivot (0 where the quotient is not finite) and every
// other row with a non-zero factor loses factor times the pivot row.
void Pivot(double* base, std::size_t stride, std::int32_t rows, std::int32_t fil,
           std::int32_t col, std::int32_t n);
// acc[a] := sum over rows i of row_i[a] * cost[i], rows of cost 0 skipped,
// added in row order.
void Price(double* __restrict acc, const double* base, std::size_t stride, std::int32_t rows,
           const double* cost, std::int32_t n);
}  // namespace kernels

}  // namespace vorl
