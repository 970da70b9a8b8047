#pragma once
// The contribution report of a manual mix: TAporteAbs loads the matrix from
// what the mix window shows; the sheet is TAporteXLS's.
#include <cstdint>
#include <functional>
#include <string>

#include "contribution_report.h"
#include "report_rows.h"
#include "shared_records.h"

namespace vorl::reports {

// What the contribution report reads of an open mix window.
struct TMixWindowData {
  TMezclaData R;
  std::string queNombre;  // the text of the mix row's Nombre field
  std::string queFecha;   // the text of its Fecha field
  TDataRows qMMI;         // the ingredient rows (field positions in mix_report.h)
  TDataRows det;          // the mix's DET rows
  // The values of one nutrient in the used ingredients of the mix: rows of
  // (IdI, VALOR). Arguments: mix id, nutrient id.
  std::function<TDataRows(std::int32_t, std::int32_t)> qCalcAN;
};

class TAporteAbs : public TAporteXLS {
public:
  // The window data is read, not owned; it must outlive the report object.
  TAporteAbs(const TMixWindowData& _MM, bool _Perc);
  void CargarDatos() override;
  std::string GetRepStr(std::int32_t Item) override;

  const TMixWindowData& MM;
};

// The mix window's "Aporte nutricional": absolute contributions of the mix.
void PrintAporteMezcla(const TMixWindowData& MM);

}  // namespace vorl::reports
