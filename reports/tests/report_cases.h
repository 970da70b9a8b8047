#pragma once
// The inputs of the report tests, shared by the in-memory tests and the
// checks of the saved files with xlrd (check_reports.py expects exactly these).
#include <string>
#include <vector>

#include "contribution_report.h"
#include "mix_contribution_report.h"
#include "mix_report.h"
#include "report_fixture.h"
#include "solution_report.h"

namespace vorl::reports::testing {

// Three ingredients whose quantity x price lands on exact halves at a batch
// of 1 Kg: 0.5 x 0.25 = 0.125, 0.25 x 1.5 = 0.375, 0.25 x 2 = 0.5.
inline void FillTies(FakeMix& mix) {
  mix.AddIns(11, "Maíz", "25", "1.5");
  mix.AddIns(12, "Harina de soya", "50", "0.25");
  mix.AddIns(13, "Sal", "0", "9");
  mix.AddIns(14, "Afrecho", "25", "2");
  mix.OrderSolution();
}

// Three ingredients and two nutrients, each showing one rule of the sheet.
inline void FillSensitivity(FakeMix& mix) {
  TInsumo& a = mix.AddIns(1, "Maíz", "60", "0.3");
  a.Restric.Max = Amount("70");
  a.PrecSomb = Amount("-2");  // negative: empty cell
  a.SensPrecio = {Amount("0.25"), Amount("0")};
  TInsumo& b = mix.AddIns(2, "Soya", "40", "0.5");
  b.Restric.Min = Amount("10");
  b.Restric.Max = Amount("100");
  b.PrecSomb = Amount("100000");  // "infinito"
  b.SensPrecio = {Amount("0.1"), Amount("99999.9999")};
  TInsumo& c = mix.AddIns(3, "Sal", "0", "0.1");
  c.PrecSomb = Amount("99999.9999");  // still a number
  c.SensPrecio = {Amount("0"), Amount("0.75")};
  TNutriente& p = mix.AddNut(7, "Proteína", "%", "21");
  p.Restric.Min = Amount("22");
  p.Restric.Max = Amount("0");
  p.Error = true;
  p.SolReal = 21.0;
  TNutriente& e = mix.AddNut(8, "Energía", "Kcal", "3000");
  e.Restric.Min = Amount("2900");
  e.Restric.Max = Amount("3100");
  mix.Sol = Amount("1.5");
}

// A row of the ingredient query: IdF, IdI, NOMBRE, VALOR, MIN, MAX, RESUL, USAR.
inline TDataRow Ins(const char* nombre, TFieldValue valor, const char* min, const char* max, const char* resul,
             std::int64_t usar) {
  return TDataRow({std::int64_t{1}, std::int64_t{100}, std::string(nombre), std::move(valor), Amount(min),
                   Amount(max), Amount(resul), usar});
}

// Three nutrients of the group, two restricted in the solve.
inline TContenidoSolucion Contenido() {
  return [] {
    return std::make_unique<FakeAporte>(3, 0, [](TAporte& a) {
      const char* names[] = {"", "Calcio", "Energía", "Proteína"};
      const char* units[] = {"", "%", "Kcal", "%"};
      for (int i = 1; i <= 3; ++i) {
        a.NN[i] = names[i];
        a.NU[i] = units[i];
        a.CN[i] = 20 + i;
        a.Suma[i] = 100.0 * i + 0.25;  // ProcesaContNutricional divides by 100
      }
    });
  };
}

struct SolutionCase {
  FakeMix mix;
  TDataRows rows;
  FakeContenido cn{{{5, "$"}, {22, "Kcal"}}};
  SolutionCase() {
    mix.SolOpt = true;
    mix.Sol = Amount("0.2875");
    mix.D.Precio = 5;
    mix.D.StrGrupo = "Pollos";
    mix.CN = &cn;
    TNutriente& e = mix.AddNut(22, "Energía", "Kcal", "3000");
    e.Restric = {Amount("2900"), Amount("3100")};
    e.Usado.Max = true;
    e.Est = 8;
    TNutriente& p = mix.AddNut(23, "Proteína", "%", "21.5");
    p.Restric = {Amount("22"), Amount("30")};
    p.Usado.Max = false;
    p.Error = true;
    p.Est = 4;
    rows = {
        Ins("Sal", std::monostate{}, "0", "100", "0", 2),
        Ins("Maíz", 2 * 1.0, "10", "100", "25.5", 3),
        Ins("Afrecho", Amount("0.0001"), "0", "100", "0", 1),
        Ins("Soya", Amount("0.0001"), "0", "100", "0.05", 7),
        Ins("Aceite", Amount("0.0001"), "0", "100", "0.15", 9),
        Ins("Premezcla", std::monostate{}, "0", "100", "74.3", 6),
        Ins("Melaza", Amount("1"), "0", "100", "0", 0),
    };
  }
};

// A formula's content matrix: contents by (ingredient code, nutrient code).
class MatrixContenido : public TContenido {
public:
  MatrixContenido(std::vector<std::int32_t> ins, std::vector<std::int32_t> nuts,
                  std::vector<std::vector<double>> values) {
    Xs = static_cast<std::int32_t>(nuts.size());
    Ys = static_cast<std::int32_t>(ins.size());
    GenerarMatrices();
    for (std::int32_t y = 1; y <= Ys; ++y) CI[y] = ins[y - 1];
    for (std::int32_t x = 1; x <= Xs; ++x) {
      CN[x] = nuts[x - 1];
      for (std::int32_t y = 1; y <= Ys; ++y) Mat(x, y) = values[x - 1][y - 1];
    }
  }
  void CargarDatos() override {}
};

// Two nutrients, three ingredients of which one is at 0 in the solution.
struct FormulaCase {
  FakeMix mix;
  MatrixContenido cn{{1, 2, 3}, {10, 20}, {{0.0025, -0.0025, 7}, {3000, 0, 1}}};
  FormulaCase() {
    mix.D.StrGrupo = "Pollos";
    mix.CN = &cn;
    mix.AddIns(1, "Maíz", "50", "1");
    mix.AddIns(2, "Aceite", "50", "1");
    mix.AddIns(3, "Sal", "0", "1");
    TNutriente& a = mix.AddNut(10, "Calcio", "%", "0");
    a.SolReal = 0.00004;  // the loaded total, not a sum of the cells
    TNutriente& b = mix.AddNut(20, "Energía metabolizable", "Kcal/kg", "1500");
    b.SolReal = 1500;
  }
};

// A mix window: Harina is not used, Premezcla has no value of Calcio, and the
// value query also returns an ingredient that is not a column.
inline TMixWindowData MixWindow() {
  TMixWindowData mm;
  mm.R.IdM = 7;
  mm.R.StrGrupo = "Cerdos";
  mm.queNombre = "Mezcla casera";
  mm.queFecha = "10/03/2025 08:00:00";
  auto item = [](std::int64_t idI, const char* nombre, const char* perc, bool usar) {
    return TDataRow({std::int64_t{7}, idI, Amount("1"), std::int64_t{0}, Amount(perc), usar, Amount("1"),
                     std::string(nombre), Amount("1")});
  };
  mm.qMMI = {item(1, "Maíz", "60", true), item(2, "Harina", "10", false), item(3, "Premezcla", "40", true)};
  mm.det = {TDataRow({std::int64_t{7}, std::int64_t{10}, std::string("Calcio"), std::string("%"), Amount("0.6")}),
            TDataRow({std::int64_t{7}, std::int64_t{20}, std::string("Fósforo"), std::string("%"), Amount("0.2")})};
  mm.qCalcAN = [](std::int32_t idM, std::int32_t idN) {
    EXPECT_EQ(idM, 7);
    if (idN == 10) return TDataRows{TDataRow({std::int64_t{1}, Amount("1")}), TDataRow({std::int64_t{99}, Amount("5")})};
    return TDataRows{TDataRow({std::int64_t{1}, Amount("0.25")}), TDataRow({std::int64_t{3}, Amount("0.125")})};
  };
  return mm;
}

// IdM, IdI, Valor, Red, Perc, Usar, Costo, Nombre, Precio.
inline TDataRow Item(const char* nombre, const char* valor, const char* perc, bool usar, TFieldValue costo,
              TFieldValue precio) {
  return TDataRow({std::int64_t{7}, std::int64_t{1}, Amount(valor), std::monostate{}, Amount(perc), usar,
                   std::move(costo), std::string(nombre), std::move(precio)});
}

inline TDataRow Det(const char* nombre, const char* unidad, const char* valor) {
  return TDataRow({std::int64_t{7}, std::int64_t{3}, std::string(nombre), std::string(unidad), Amount(valor)});
}

struct MixCase {
  TMezclaRow mezcla{"Mezcla casera", std::nullopt};
  TDataRows items = {
      Item("Maíz", "150", "75", true, Amount("262.5"), Amount("1.75")),
      Item("Harina", "20", "10", false, Amount("10"), Amount("0.5")),     // not used
      Item("Sal", "0", "0", true, Amount("0"), Amount("0.1")),            // quantity 0
      Item("Premezcla", "50", "25", true, std::monostate{}, std::monostate{}),  // no price
  };
  TDataRows det = {Det("Proteína", "%", "12.3456"), Det("Energía", "Kcal", "3100")};
  TMezclaData r;
  MixCase() {
    std::tm when{};
    ParseStoredDateTime("2025-03-10 08:05:09", when);
    mezcla.Fecha = when;
    r.StrGrupo = "Cerdos";
    r.Suma = Amount("200");
    r.Costo = Amount("350");
  }
};

}  // namespace vorl::reports::testing
