/*
 * Keeps a nutrient-by-ingredient matrix in one flat vector, with code and name arrays, and maps
 * codes to 1-based positions by linear search. GenerarMatrices must run before CargarDatos,
 * because it resets every array. TAporte then either rewrites M in place into contributions or
 * folds it into per-nutrient totals in Suma.
 */
#include "contenido.h"

#include "helpers.h"

namespace vorl {

void TContenido::GenerarMatrices() {
  // Negative counts become 0, so every array still gets one element: the position-0 slot.
  const auto xs = static_cast<std::size_t>(Xs < 0 ? 0 : Xs);
  const auto ys = static_cast<std::size_t>(Ys < 0 ? 0 : Ys);
  M.assign((xs + 1) * (ys + 1), 0.0);
  CI.assign(ys + 1, 0);
  CN.assign(xs + 1, 0);
  NN.assign(xs + 1, std::string());
  NU.assign(xs + 1, std::string());
  NI.assign(ys + 1, std::string());
}

// Returns the first matching position, so duplicate codes resolve to the lower position. The size
// check makes a lookup made before GenerarMatrices return 0.
std::int32_t TContenido::GetInsItem(std::int32_t Y) const {
  for (std::int32_t i = 1; i <= Ys && i < static_cast<std::int32_t>(CI.size()); ++i)
    if (CI[static_cast<std::size_t>(i)] == Y) return i;
  return 0;
}

std::int32_t TContenido::GetNutItem(std::int32_t X) const {
  for (std::int32_t i = 1; i <= Xs && i < static_cast<std::int32_t>(CN.size()); ++i)
    if (CN[static_cast<std::size_t>(i)] == X) return i;
  return 0;
}

// Row 0 is accepted, so GetIN with an unknown nutrient code reads that row.
Currency TContenido::GetINAt(std::int32_t nutPos, std::int32_t insPos) const {
  // Column 0 does not exist: an unknown ingredient has no content.
  if (insPos <= 0 || insPos > Ys || nutPos < 0 || nutPos > Xs) return Currency();
  // Guards against M not being regenerated after Xs or Ys changed.
  if (M.size() < static_cast<std::size_t>(Xs + 1) * static_cast<std::size_t>(Ys + 1))
    return Currency();
  const double v = Mat(nutPos, insPos);
  return v == 0.0 ? Currency() : Currency::FromDoubleOrZero(v);  // contents are mostly 0
}

Currency TContenido::GetIN(std::int32_t I, std::int32_t N) const {
  return GetINAt(GetNutItem(N), GetInsItem(I));
}

std::string TContenido::GetInsNombre(std::int32_t I) const {
  auto p = static_cast<std::size_t>(GetInsItem(I));
  return p < NI.size() ? NI[p] : std::string();
}

std::string TContenido::GetNutNombre(std::int32_t I) const {
  auto p = static_cast<std::size_t>(GetNutItem(I));
  return p < NN.size() ? NN[p] : std::string();
}

std::string TContenido::GetNutUnidad(std::int32_t I) const {
  auto p = static_cast<std::size_t>(GetNutItem(I));
  return p < NU.size() ? NU[p] : std::string();
}

void TAporte::GenerarMatrices() {
  TContenido::GenerarMatrices();
  VI.assign(static_cast<std::size_t>(Ys < 0 ? 0 : Ys) + 1, Currency());
  Suma.assign(static_cast<std::size_t>(Xs < 0 ? 0 : Xs) + 1, 0.0);
}

void TAporte::Procesa() {
  GenerarMatrices();
  CargarDatos();
  for (std::int32_t a = 1; a <= Ys; ++a) {
    const double amount = VI[static_cast<std::size_t>(a)].ToDouble();
    for (std::int32_t i = 1; i <= Xs; ++i) {
      // The cell is overwritten, so after Procesa, GetIN returns contributions rather than
      // contents.
      double& m = Mat(i, a);
      if (!Perc) {
        // Example: content 20 and amount 50 give 20 * 50 / 100 = 10.
        m = m * amount / 100.0;
      } else {
        const double total = Suma[static_cast<std::size_t>(i)];
        // Example: content 20, amount 50 and nutrient total 200 give 5.
        m = total != 0.0 ? SafeDivide(m * amount, total) : 0.0;
      }
    }
  }
}

void TAporte::ProcesaContNutricional() {
  GenerarMatrices();
  CargarDatos();
  // A Base of 0 is replaced by 100 in the member itself, so later calls see 100.
  if (Base == 0) Base = 100;
  for (std::int32_t a = 1; a <= Xs; ++a) {
    double sum = 0;
    for (std::int32_t b = 1; b <= Ys; ++b)
      sum += Mat(a, b) * VI[static_cast<std::size_t>(b)].ToDouble();
    // Adds to whatever CargarDatos left in Suma. Example: contents 10 and 20 with amounts 2 and 3
    // give 80, and 0 + 80 divided by 100 gives 0.8.
    Suma[static_cast<std::size_t>(a)] = SafeDivide(Suma[static_cast<std::size_t>(a)] + sum, Base);
  }
}

}  // namespace vorl
