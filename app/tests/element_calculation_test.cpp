// A calculation from an expression that runs out of memory at any point:
// the failure comes out whole, for the window's guard to tell in Spanish,
// and no value is handed on to be written.
#include <gtest/gtest.h>

#include <QPushButton>
#include <exception>
#include <new>
#include <stdexcept>

#include "allocation_probe.h"
#include "decimal_separator.h"
#include "scripted_ui.h"
#include "shell/guard.h"
#include "widgets/qt_text.h"
#include "windows/element_calculation.h"

namespace vorl::testing {
namespace {

TElementCalculation ThreeIngredients() {
  TElementCalculation calc;
  calc.Expression = "E('Vit. D''3') * 2 + redondear(E('Grasa') / 3) + E('Nada')";
  calc.Targets = {1, 2, 3};
  calc.IdByName = [](const std::string& name) { return name == "Vit. D'3" ? 10 : name == "Grasa" ? 11 : 0; };
  calc.Value = [](std::int32_t target, std::int32_t lookUp) {
    return Currency::FromRaw(10000 * (target + (lookUp == 10 ? 0 : 5)));
  };
  calc.Write = [](std::int32_t target, Currency result) { return TValueWrite{target, 99, result}; };
  return calc;
}

TEST(ElementCalculation, RunningOutOfMemoryAnywhereComesOutWholeAndHandsNothingOn) {
  const TElementCalculation calc = ThreeIngredients();
  long reached = 0;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    TCalculated result;
    std::exception_ptr error;  // kept without allocating
    bool failed = false;
    {
      TAllocationProbe probe(0, n);
      try {
        result = CalculateElements(calc, U'.');
      } catch (...) {
        error = std::current_exception();
      }
      failed = probe.Failed();
    }
    if (!failed) {
      reached = n;
      ASSERT_FALSE(error);
      // No item is named Nada: 0 there, as the user is told.
      EXPECT_EQ(result.Writes, (std::vector<TValueWrite>{{1, 99, Currency::FromRaw(40000)},
                                                          {2, 99, Currency::FromRaw(60000)},
                                                          {3, 99, Currency::FromRaw(90000)}}));
      EXPECT_EQ(result.UnknownLookUps, QStringList{"Nada"});
      break;
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(result.Writes.empty());
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "another error: " << e.what();
    }
  }
  EXPECT_GT(reached, 20);
}

// A result that does not fit a value names the nutrient and the ingredient
// it was for, and is written out in full, never in C's exponent notation;
// one too large to write out is said to be so. Nothing is handed on.
TEST(ElementCalculation, AResultThatDoesNotFitNamesTheValueAndIsWrittenOut) {
  TSeparatorScope comma(',');
  const QString range = U(": no cabe en un valor de contenido, que debe estar entre -922337203685477 y "
                          "922337203685477. No se guardó ningún valor; revise la expresión.");
  const struct {
    const char* expression;
    const char* is;
  } cases[] = {
      {"E('Grasa') * 1,5e14", "para «Proteína» en «Soya» es 1050000000000000"},  // 6 x 1,5e14 fits, 7 x not
      {"1e15", "para «Proteína» en «Maíz» es 1000000000000000"},
      {"-922337203685477,6", "para «Proteína» en «Maíz» es -922337203685478"},
      {"-9,22214e18", "para «Proteína» en «Maíz» es un número negativo demasiado grande"},
      {"1e300", "para «Proteína» en «Maíz» es demasiado grande"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    TElementCalculation calc = ThreeIngredients();
    calc.Expression = c.expression;
    calc.Targets = {1, 2};
    calc.Names = [](std::int32_t target) { return TValueNames{"Proteína", target == 1 ? "Maíz" : "Soya"}; };
    try {
      const TCalculated result = CalculateElements(calc, U',');
      ADD_FAILURE() << "not refused: " << result.Writes.size() << " values";
    } catch (const std::range_error& e) {
      EXPECT_EQ(U(e.what()), U("El resultado de la expresión ") + U(c.is) + range);
    }
  }
}

TEST(Guard, RunningOutOfMemoryIsToldInSpanish) {
  TScriptedUi ui;
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, &button, Guarded([] { throw std::bad_alloc(); }));
  button.click();
  EXPECT_EQ(ui.Log, QStringList{"error: No hay memoria suficiente para terminar la operación. Cierre otros "
                                "programas o ventanas, o use un texto más corto, y vuelva a intentarlo."});
}

}  // namespace
}  // namespace vorl::testing
