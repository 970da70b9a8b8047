// Formulas whose limits cannot all be met: recommendations, the two ways to
// an alternative mix, and the text that reports it.
#include <algorithm>
#include <cstdio>

#include "helpers.h"
#include "mix_object.h"

namespace vorl {
namespace {

double Round4(double v) { return Currency::FromDoubleOrZero(v).ToDouble(); }

}  // namespace

bool TMixObject::Recomendaciones() {
  RecCol.Clear();
  recLevel_.clear();
  bool result = true;
  for (std::int32_t row = 1; row <= Fils; ++row) {
    const std::int32_t c = V[static_cast<std::size_t>(row)];
    // Only an artificial above zero is an unmet limit.
    if (!IsArtificial(c) || Rhs(row) <= kEpsilon) continue;
    const auto col = static_cast<std::size_t>(c);
    if (C1[1][col] != 2 && C1[1][col] != 3) {
      // The 100 % total itself is out of reach: no recommendation for it.
      result = false;
      continue;
    }
    TRecom& rec = RecCol.Add();
    rec.Linea = C1[3][col];
    rec.tr = C1[1][col];
    rec.Codigo = C1[2][col];
    rec.tr2 = C1[4][col];
    rec.Item = C1[5][col];
    rec.Falta = Currency::FromDoubleOrZero(Rhs(row));
    TNutriente& item = rec.tr == 2 ? static_cast<TNutriente&>(InsCol.Items(rec.Item))
                                   : NutCol->Items(rec.Item);
    const Currency limit = (rec.tr2 == 6 || rec.tr2 == 8) ? item.Restric.Min : item.Restric.Max;
    rec.NuevoValor = limit - rec.Falta;
    item.Error = true;
    recLevel_.push_back(Rhs(row));
  }
  return result;
}

void TMixObject::SolucionAlterna2() {
  // Lower every unmet limit by the shortfall phase 1 left on it (the exact
  // level, so that the relaxed formula can be met and no limit is lost to
  // the rounding of the shortfall).
  for (std::int32_t k = 0; k < RecCol.Count(); ++k) {
    TRecom& rec = RecCol.Items(k);
    if (rec.Linea >= 1 && rec.Linea <= Fils)
      M(Colsb, rec.Linea) = M(Colsb, rec.Linea) - recLevel_[static_cast<std::size_t>(k)];
    TNutriente& item = rec.tr == 2 ? static_cast<TNutriente&>(InsCol.Items(rec.Item))
                                   : NutCol->Items(rec.Item);
    item.Error = true;
  }
}

void TMixObject::SolucionAlterna() {
  const std::int32_t firstNutRow = nrIns + 2;
  std::vector<float> hurt(static_cast<std::size_t>(Kv + Kx) + 1, 0.0f);

  // Fill score of a column (lower is better): how many unmet rows it does
  // not help, plus how much of the room of every other row it would use.
  auto fillScore = [&](std::int32_t k, double rhs1) {
    Currency s;
    const Currency one = Currency::FromInt(1);
    for (std::int32_t a = firstNutRow; a <= Fils; ++a) {
      const double coef = M(k, a);
      const bool art = IsArtificial(V[static_cast<std::size_t>(a)]);
      if (coef == 0.0) {
        if (art) s += one;
      } else {
        const double r = Round4(SafeDivide(Rhs(a), coef));
        if (r >= 0 && r < rhs1 && !art)
          s += Currency::FromDoubleOrZero(1.0 - SafeDivide(r, rhs1));
      }
    }
    return s;
  };

  const std::int32_t maxPasses = Kv + Kx + 2;
  for (std::int32_t pass = 0; pass < maxPasses; ++pass) {
    const double prev = Rhs(1);
    if (Rhs(1) <= 0.0001) break;
    // The ingredients that can still add to the total; when every one has
    // entered through its own row, the surplus columns that raise an
    // ingredient above its minimum.
    std::int32_t lo = 1, hi = Kv;
    auto anyCandidate = [&] {
      for (std::int32_t j = lo; j <= hi; ++j)
        if (M(j, 1) > kEpsilon) return true;
      return false;
    };
    if (!anyCandidate()) {
      lo = Kv + 1;
      hi = Kv + Kx;
      if (!anyCandidate()) break;
    }
    const double rhs1 = Rhs(1);

    // Count the rows each candidate would hurt.
    std::fill(hurt.begin(), hurt.end(), 0.0f);
    for (std::int32_t a = firstNutRow; a <= Fils; ++a) {
      const double room = Round4(SafeDivide(Rhs(a), rhs1));
      if (!(room > 0)) continue;
      const bool art = IsArtificial(V[static_cast<std::size_t>(a)]);
      for (std::int32_t i = lo; i <= hi; ++i) {
        const double coef = M(i, a);
        if (coef == 0.0) {
          if (art) hurt[static_cast<std::size_t>(i)] += 1.0f;
        } else if (room < coef && !art) {
          hurt[static_cast<std::size_t>(i)] += 1.0f;
        }
      }
    }

    // Choose the column: fewest rows hurt, then the lowest fill score.
    double bestCount = 922337203685477.625;
    Currency bestScore;
    std::int32_t Col = 0;
    for (std::int32_t i = lo; i <= hi; ++i) {
      if (!(M(i, 1) > kEpsilon)) continue;
      const double h = hurt[static_cast<std::size_t>(i)];
      if (h < bestCount) {
        bestCount = h;
        Col = i;
        bestScore = fillScore(i, rhs1);
      } else if (h == bestCount) {
        const Currency s = fillScore(i, rhs1);
        if (s < bestScore) {
          Col = i;
          bestScore = s;
        }
      }
    }
    if (Col == 0) break;

    // The column enters at the level of its own row when that is less than
    // what is missing; otherwise it makes up the whole remainder.
    std::int32_t Fil = 1;
    for (std::int32_t j = 1; j <= nrIns + 1 && j <= Fils; ++j) {
      if (M(Col, j) == 1.0 && Rhs(j) < rhs1) {
        Fil = j;
        break;
      }
    }
    const bool pinnedAtZero = Fil != 1 && Rhs(Fil) == 0.0;
    ProcMatriz(Col, Fil);
    if (Fil == 1) break;
    // No progress ends the fill, unless the column only entered at a level
    // of 0 (a maximum of 0): it is out of the running now, the others go on.
    if (Rhs(1) == prev && !pinnedAtZero) break;
  }
}

void TMixObject::RepairAfterFill() {
  // The fill moves ingredients without a ratio test, so some rows may now
  // hold a basic variable below 0. A minimum that is exceeded is met: its
  // surplus takes over. A maximum or equality that the fill already exceeds
  // is moved to what the mix holds, so that what follows keeps the mix from
  // getting worse on it and no variable stays below 0.
  for (std::int32_t row = 2; row <= Fils; ++row) {
    if (!(Rhs(row) < -kEpsilon)) continue;
    const std::int32_t basic = V[static_cast<std::size_t>(row)];
    const std::int32_t surplus = B[static_cast<std::size_t>(row)];
    if (IsArtificial(basic) && surplus > 0 && M(surplus, row) < -kEpsilon) {
      ProcMatriz(surplus, row);
    } else if (basic > Kv) {
      M(Colsb, row) = 0.0;
    }
  }
}

void TMixObject::EliminarArtificiales() {
  // The 100 % row stays: the alternative mix is a whole mix.
  for (std::int32_t row = Fils; row >= 2; --row)
    if (IsArtificial(V[static_cast<std::size_t>(row)])) RemoveRow(row);
}

void TMixObject::GetMatrizErrores() {
  if (SolOpt) return;
  ErrorStr = "Solución Alterna:";
  const char sep = FormatSettings.DecimalSeparator;
  auto line = [&](const TNutriente& item) {
    const bool below = item.Restric.Min > item.Solucion;
    const Currency amount =
        below ? item.Restric.Min - item.Solucion : item.Solucion - item.Restric.Min;
    ErrorStr += "\n";
    ErrorStr += below ? "Bajo en " : "Alto en ";
    ErrorStr += item.Nombre;
    ErrorStr += " ";
    ErrorStr += amount.ToString(sep);
  };
  NutSolError = std::vector<std::int32_t>(static_cast<std::size_t>(NutCol->Count()), 0);
  std::size_t next = 0;
  for (const auto& p : *NutCol) {
    if (!p->Error) continue;
    (*NutSolError)[next++] = p->Codigo;
    line(*p);
  }
  InsSolError = std::vector<std::int32_t>(static_cast<std::size_t>(InsCol.Count()), 0);
  next = 0;
  for (const auto& p : InsCol) {
    if (!p->Error) continue;
    (*InsSolError)[next++] = p->Codigo;
    line(*p);
  }
}

}  // namespace vorl
