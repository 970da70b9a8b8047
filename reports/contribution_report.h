#pragma once
// Nutrient contribution reports ("Aporte" workbook): what each ingredient of
// a solved formula (TCNFromFor) or of a manual mix (TAporteAbs) brings to
// each nutrient, one column per nutrient and a TOTAL row.
#include <cstdint>
#include <memory>
#include <string>

#include "contenido.h"
#include "mix_object.h"
#include "workbook.h"

namespace vorl::reports {

// One sheet has 256 columns: A, B and one per nutrient.
inline constexpr std::int32_t MaxAporteNutrients = 254;

// Lays out the processed contribution matrix; subclasses load it and give
// the header texts.
class TAporteXLS : public TAporte {
public:
  // 0: label beside the name, 1: name, 2: date, 3: group.
  virtual std::string GetRepStr(std::int32_t Item) = 0;

  // Refuses more than MaxAporteNutrients nutrients before building anything.
  std::unique_ptr<Workbook> BuildAporteXLS();
  // Builds, saves under "Aporte-yymmdd-hhnnss.xls" and opens the report.
  void PrintAporteXLS();
};

// The contribution of a solved formula: the engine's nutrients and the
// ingredients with an amount above 0, contents from the formula's matrix.
class TCNFromFor : public TAporteXLS {
public:
  // Cont: the formula's content matrix; Mix: the engine that answers the
  // header texts. None of them is owned.
  TCNFromFor(const TContenido& Cont, TMixObject& Mix, const TInsCol& InsC, const TNutCol& NutC);
  void CargarDatos() override;
  std::string GetRepStr(std::int32_t Item) override;

  const TContenido& tab;
  TMixObject& mix;
  const TInsCol& IC;
  const TNutCol& NC;
};

// The formula window's "Aporte nutricional": absolute contributions of the
// engine's last solve.
void PrintAporteNutricional(TMixObject& Mix);

}  // namespace vorl::reports
