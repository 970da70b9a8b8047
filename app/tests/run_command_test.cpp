// A command's bare "Valor fuera de rango." reaches the user with the
// command's name and the range of an amount, and anywhere else with the
// range and what to do; every other error passes as it is. The range is
// written with the user's decimal separator, to be typed back.
#include <gtest/gtest.h>

#include <QAction>
#include <stdexcept>

#include "currency.h"
#include "decimal_separator.h"
#include "shell/guard.h"

namespace vorl::testing {
namespace {

std::string Shown(const QAction& a, const std::function<void()>& f) {
  try {
    RunCommand(&a, f);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "nothing";
}

TEST(RunCommand, ABareRangeErrorGetsTheCommandAndTheRange) {
  QAction a(QString::fromUtf8("&Llevar a "));
  EXPECT_EQ(Shown(a, [] { throw CurrencyError("Valor fuera de rango."); }),
            "Llevar a: un importe queda fuera de rango; el mayor valor permitido es 922337203685477.5807 y el "
            "menor -922337203685477.5808.");
  {
    TSeparatorScope comma(',');
    EXPECT_EQ(Shown(a, [] { throw CurrencyError("Valor fuera de rango."); }),
              "Llevar a: un importe queda fuera de rango; el mayor valor permitido es 922337203685477,5807 y el "
              "menor -922337203685477,5808.");
  }
  // An explained refusal, another error, or none, pass untouched.
  EXPECT_EQ(Shown(a, [] { throw CurrencyError("Pegar, línea 2: la cantidad ..."); }), "Pegar, línea 2: la cantidad ...");
  EXPECT_EQ(Shown(a, [] { throw std::runtime_error("otro"); }), "otro");
  EXPECT_EQ(Shown(a, [] {}), "nothing");
}

// Where no command names it (a key, a solve, a report), the bare text still
// never reaches the user alone.
TEST(RunCommand, ABareRangeErrorShownAnywhereSaysTheRangeAndWhatToDo) {
  EXPECT_EQ(ExceptionText(CurrencyError("Valor fuera de rango.")).toStdString(),
            "No se pudo terminar la operación: un importe queda fuera de rango; el mayor valor permitido es "
            "922337203685477.5807 y el menor -922337203685477.5808. Revise los valores que usa y vuelva a intentarlo.");
  {
    TSeparatorScope comma(',');
    EXPECT_EQ(ExceptionText(CurrencyError("Valor fuera de rango.")).toStdString(),
              "No se pudo terminar la operación: un importe queda fuera de rango; el mayor valor permitido es "
              "922337203685477,5807 y el menor -922337203685477,5808. Revise los valores que usa y vuelva a "
              "intentarlo.");
  }
  EXPECT_EQ(ExceptionText(CurrencyError("Pegar, línea 2: ...")).toStdString(), "Pegar, línea 2: ...");
  EXPECT_EQ(ExceptionText(std::runtime_error("Valor fuera de rango.")).toStdString(), "Valor fuera de rango.");
}

}  // namespace
}  // namespace vorl::testing
