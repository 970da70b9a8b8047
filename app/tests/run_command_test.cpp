// A command's bare "Valor fuera de rango." reaches the user with the
// command's name and the range of an amount; every other error passes as it
// is.
#include <gtest/gtest.h>

#include <QAction>
#include <stdexcept>

#include "currency.h"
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
  // An explained refusal, another error, or none, pass untouched.
  EXPECT_EQ(Shown(a, [] { throw CurrencyError("Pegar, línea 2: la cantidad ..."); }), "Pegar, línea 2: la cantidad ...");
  EXPECT_EQ(Shown(a, [] { throw std::runtime_error("otro"); }), "otro");
  EXPECT_EQ(Shown(a, [] {}), "nothing");
}

}  // namespace
}  // namespace vorl::testing
