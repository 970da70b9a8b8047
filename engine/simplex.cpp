// Pricing, ratio test, pivots and the two phases.
#include <algorithm>
#include <cmath>
#include <limits>

#include "helpers.h"
#include "mix_object.h"

namespace vorl {

std::int32_t TMixObject::SimplexC() {
  const std::int32_t n = Colsb;
  double* acc = work_.data();
  // Price every column against the current basis; rows whose basic column
  // costs nothing add nothing.
  for (std::int32_t i = 1; i <= Fils; ++i)
    rowCost_[static_cast<std::size_t>(i - 1)] =
        C[static_cast<std::size_t>(V[static_cast<std::size_t>(i)])];
  kernels::Price(acc, M.Data(), M.Stride(), Fils, rowCost_.data(), n);
  std::int32_t entering = 0;
  double best = -kEpsilon;
  for (std::int32_t j = 1; j <= Cols; ++j) {
    const double zt = C[static_cast<std::size_t>(j)] - acc[j - 1];
    Zt[static_cast<std::size_t>(j)] = zt;
    if (j == blockedCol_) continue;
    if (bland_) {
      // After a degenerate pivot: the lowest column with a negative reduced
      // cost, so that the method cannot cycle.
      if (entering == 0 && zt < -kEpsilon) entering = j;
    } else if (zt < best) {
      best = zt;
      entering = j;
    }
  }
  Zt[static_cast<std::size_t>(Colsb)] = acc[Colsb - 1];
  return entering;
}

std::int32_t TMixObject::SimplexF(std::int32_t Col) {
  double best = std::numeric_limits<double>::infinity();
  std::int32_t leaving = 0;
  for (std::int32_t i = 1; i <= Fils; ++i) {
    const double a = M(Col, i);
    if (!(a > kEpsilon)) continue;
    // A basic variable below 0 (round-off) counts as 0: degenerate pivots
    // are taken so that no basic variable is pushed below 0.
    const double rhs = std::max(M(Colsb, i), 0.0);
    const double ratio = Quotient(rhs, a);
    // Among rows tied on the ratio the upper one leaves; while Bland's rule
    // is in force, the one whose basic column is the lowest, which with the
    // entering rule keeps the method from cycling.
    if (ratio < best || (bland_ && ratio == best && V[static_cast<std::size_t>(i)] <
                                                        V[static_cast<std::size_t>(leaving)])) {
      best = ratio;
      leaving = i;
    }
  }
  // Stability guard: a pivot on an entry barely above the tolerance would
  // magnify round-off by its inverse. Then take, among the rows that the
  // step may reach without breaking any row by more than the tolerance, the
  // one with the largest entry (first row on ties).
  if (leaving != 0 && M(Col, leaving) < kSmallPivot) {
    double bound = std::numeric_limits<double>::infinity();
    for (std::int32_t i = 1; i <= Fils; ++i) {
      const double a = M(Col, i);
      if (a > kEpsilon) bound = std::min(bound, Quotient(std::max(M(Colsb, i), 0.0) + kEpsilon, a));
    }
    double largest = 0.0;
    for (std::int32_t i = 1; i <= Fils; ++i) {
      const double a = M(Col, i);
      if (!(a > kEpsilon)) continue;
      const double ratio = Quotient(std::max(M(Colsb, i), 0.0), a);
      if (ratio <= bound && a > largest) {
        largest = a;
        leaving = i;
        best = ratio;
      }
    }
  }
  lastRatio_ = best;
  return leaving;
}

void TMixObject::ProcMatriz(std::int32_t Col, std::int32_t Fil) {
  kernels::Pivot(M.Data(), M.Stride(), Fils, Fil - 1, Col - 1, Colsb);
  V[static_cast<std::size_t>(Fil)] = Col;
  ++pivots_;
}

std::int64_t TMixObject::PassLimit() const {
  // Far beyond any pass count seen; only a numerical accident could reach it.
  return 50LL * (static_cast<std::int64_t>(Fils) + Cols) + 1000;
}

void TMixObject::ProcLeastCost() {
  bland_ = false;
  const std::int64_t cap = PassLimit();
  std::int64_t passes = 0;
  for (;;) {
    const std::int32_t Col = SimplexC();
    if (Col == 0) break;
    const std::int32_t Fil = SimplexF(Col);
    if (Fil == 0) break;
    // A basis short of the optimum would show wrong prices and ranges: a
    // solve that does not end fails instead.
    if (passes == cap) throw ERangeError(kNoConvergence);
    // The ratio test took a level below 0 (round-off) as 0: make it 0, so
    // that the degenerate pivot moves nothing.
    if (M(Colsb, Fil) < 0.0) M(Colsb, Fil) = 0.0;
    ProcMatriz(Col, Fil);
    bland_ = lastRatio_ == 0.0;
    ++passes;
  }
  bland_ = false;
  // Z keeps the prices of the final basis.
  std::copy(Zt.begin(), Zt.end(), Z.begin());
}

void TMixObject::RemoveRow(std::int32_t row) {
  const auto r = static_cast<std::size_t>(row);
  if (IsArtificial(V[r])) C[static_cast<std::size_t>(V[r])] = 0.0;
  M.RemoveRow(row, Fils);
  for (std::size_t k = r; k < static_cast<std::size_t>(Fils); ++k) {
    V[k] = V[k + 1];
    B[k] = B[k + 1];
  }
  V[static_cast<std::size_t>(Fils)] = 0;
  B[static_cast<std::size_t>(Fils)] = 0;
  --Fils;
  // Items and columns keep pointing at their own rows: later rows move up
  // one, the removed row becomes 0 (no row, no shadow price).
  auto renumber = [row](std::int32_t& f) {
    if (f == row) f = 0;
    else if (f > row) --f;
  };
  for (auto& p : InsCol) {
    renumber(p->Filas.Min);
    renumber(p->Filas.Max);
  }
  for (auto& p : *NutCol) {
    renumber(p->Filas.Min);
    renumber(p->Filas.Max);
  }
  for (auto& f : C1[3]) renumber(f);
}

void TMixObject::DriveOutZeroArtificials() {
  const std::int32_t lastReal = Kv + Kx;
  for (std::int32_t row = 1; row <= Fils;) {
    const std::int32_t basic = V[static_cast<std::size_t>(row)];
    if (!IsArtificial(basic) || Rhs(row) > kEpsilon) {
      ++row;
      continue;
    }
    // An artificial at level 0: swap it for the real column with the
    // largest entry in its row, which enters at level 0. Entries near the
    // round-off are no entries: a row of only those repeats the others.
    const double* r = M.Row(row);
    std::int32_t best = 0;
    double bestMag = kSmallPivot;
    for (std::int32_t j = 1; j <= lastReal; ++j) {
      const double mag = r[j - 1] < 0 ? -r[j - 1] : r[j - 1];
      if (mag > bestMag) {
        bestMag = mag;
        best = j;
      }
    }
    if (best != 0) {
      // Its level is round-off: make it exactly 0 so that the pivot moves
      // no other variable.
      M(Colsb, row) = 0.0;
      ProcMatriz(best, row);
      ++row;
    } else if (row != 1) {
      // No real column in the row: it repeats the others.
      RemoveRow(row);
    } else {
      ++row;
    }
  }
}

void TMixObject::ProcMainLeastCost() {
  pivots_ = 0;
  blockedCol_ = 0;
  // Phase 1: minimise the sum of the artificials.
  ProcLeastCost();
  SolOpt = true;
  for (std::int32_t row = 1; row <= Fils; ++row)
    if (IsArtificial(V[static_cast<std::size_t>(row)]) && Rhs(row) > kEpsilon) SolOpt = false;

  if (!SolOpt) {
    SolAlt2 = Recomendaciones();
    std::int32_t Vx, Xx, Ax, Fx;
    InitVarMatrices(Vx, Xx, Ax, Fx);
    Restriccion100AMatrices(Vx, Xx, Ax, Fx);
    DataInsAMatrices(Vx, Xx, Ax, Fx);
    DataNutAMatrices(Vx, Xx, Ax, Fx);
    if (SolAlt2) {
      SolucionAlterna2();
      ProcLeastCost();
    } else {
      SolucionAlterna();
      RepairAfterFill();
      // The fill made up the total; phase 1 may not trade it away again.
      blockedCol_ = Kv + Kx + 1;
      ProcLeastCost();
      blockedCol_ = 0;
      Recomendaciones();
    }
    DriveOutZeroArtificials();
    EliminarArtificiales();
  } else {
    DriveOutZeroArtificials();
  }

  // Phase 2: minimise the cost of the mix.
  for (std::int32_t j = 1; j <= Kv; ++j) C[static_cast<std::size_t>(j)] = P[static_cast<std::size_t>(j)];
  for (std::int32_t j = Kv + 1; j <= Cols; ++j) C[static_cast<std::size_t>(j)] = 0.0;
  AcortarMatriz();
  ProcLeastCost();
  Sol = Currency::FromDoubleOrZero(SafeDivide(Z[static_cast<std::size_t>(Colsb)], 100.0));

  SensibilidadPrecios();
  SensibilidadNI();
}

}  // namespace vorl
