/*
 * Fills the TAporteXLS contribution matrix from what a mix window holds. The constructor counts
 * the used ingredient rows (Ys) and the DET rows (Xs). CargarDatos loads names, ids and values,
 * then asks qCalcAN once per nutrient and places each returned value in its ingredient's column
 * through GetInsItem. PrintAporteMezcla creates the report with Perc true, then sets it false
 * before Procesa.
 */
#include "mix_contribution_report.h"

#include "mix_report.h"

namespace vorl::reports {

TAporteAbs::TAporteAbs(const TMixWindowData& _MM, bool _Perc) : MM(_MM) {
  Perc = _Perc;
  Ys = 0;
  for (const TDataRow& row : MM.qMMI)
    if (row.AsBoolean(qmmi::Usar)) ++Ys;
  Xs = static_cast<std::int32_t>(MM.det.size());
}

void TAporteAbs::CargarDatos() {
  std::int32_t a = 0;
  for (const TDataRow& row : MM.qMMI) {
    // Uses the same Usar test as the constructor, so a ends equal to Ys.
    if (!row.AsBoolean(qmmi::Usar)) continue;
    ++a;
    NI[a] = row.AsText(qmmi::Nombre);
    CI[a] = static_cast<std::int32_t>(row.AsInteger(qmmi::IdI));
    // The per-ingredient value stored here is the row's Perc field.
    VI[a] = row.AsCurrency(qmmi::Perc);
  }
  std::int32_t b = 0;
  for (const TDataRow& row : MM.det) {
    ++b;
    NN[b] = row.AsText(det::Nombre);
    NU[b] = row.AsText(det::Unidad);
    CN[b] = static_cast<std::int32_t>(row.AsInteger(det::IdN));
    Suma[b] = row.AsCurrency(det::Valor).ToDouble();
  }
  // Without the query, the matrix is left as it is.
  if (!MM.qCalcAN) return;
  for (std::int32_t i = 1; i <= Xs; ++i) {
    for (const TDataRow& row : MM.qCalcAN(MM.R.IdM, CN[i])) {
      // A value of an ingredient that is not among the columns has no cell.
      const std::int32_t k = GetInsItem(static_cast<std::int32_t>(row.AsInteger(1)));
      if (k == 0) continue;
      Mat(i, k) = row.AsCurrency(2).ToDouble();
    }
  }
}

std::string TAporteAbs::GetRepStr(std::int32_t Item) {
  switch (Item) {
    case 0: return "Mezcla: ";
    case 1: return MM.queNombre;
    case 2: return MM.queFecha;
    case 3: return MM.R.StrGrupo;
    default: return {};
  }
}

void PrintAporteMezcla(const TMixWindowData& MM) {
  TAporteAbs report(MM, true);
  // With Perc false, the sheet gets its TOTAL row.
  report.Perc = false;
  report.Procesa();
  report.PrintAporteXLS();
}

}  // namespace vorl::reports
