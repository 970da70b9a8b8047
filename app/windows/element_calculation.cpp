#include "windows/element_calculation.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "expression_parser.h"
#include "widgets/amount_text.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {

// A result that does not fit a value, named: written out in the user's form
// while it has at most 18 digits, beyond that only said to be too large.
QString ResultRangeText(const TValueNames& Names, double Result) {
  QString is;
  if (std::fabs(Result) < 1e18) is = U("es %1").arg(QString::number(Result, 'f', 0));
  else if (Result > 0) is = U("es demasiado grande");
  else is = U("es un número negativo demasiado grande");
  return U("El resultado de la expresión para «%1» en «%2» %3: no cabe en un valor de contenido, que debe estar %4. "
           "No se guardó ningún valor; revise la expresión.")
      .arg(U(Names.Nutriente), U(Names.Insumo), is, AmountRangeText(false));
}

}  // namespace

TCalculated CalculateElements(const TElementCalculation& Calc, char32_t DecimalSeparator,
                              const std::function<void(std::size_t Done, std::size_t Total)>& Progress) {
  TCalculated out;
  expr::TExpressionParser parser(DecimalSeparator);
  std::int32_t target = 0;
  std::map<std::string, std::int32_t> ids;
  std::set<std::string> unknown;
  parser.DefineQueryFunction("E", "Elemento", [&](const std::string& name) -> double {
    auto [at, added] = ids.try_emplace(name, 0);
    if (added) at->second = Calc.IdByName(name);
    if (at->second == 0) {
      unknown.insert(name);
      return 0.0;
    }
    return Calc.Value(target, at->second).ToDouble();
  });

  // Compiled once without folding, so that no look-up runs: syntax errors
  // and the names the evaluator does not know come out before any value.
  // The same compiled text then runs for every target, its look-ups
  // reading that target's values.
  parser.SetOptimize(false);
  const int index = parser.AddExpression(Calc.Expression);
  std::vector<expr::TGeneratedVariable*> generated;
  parser.GetGeneratedVars(generated);
  for (const expr::TGeneratedVariable* v : generated) out.UnknownNames << U(v->NameUtf8());

  for (const std::int32_t t : Calc.Targets) {
    if (Progress) Progress(out.Writes.size(), Calc.Targets.size());
    target = t;
    const double result = parser.GetResults(index);
    std::optional<Currency> amount = std::isnan(result) ? Currency() : Currency::TryFromDouble(result);
    if (!amount) throw std::range_error(ResultRangeText(Calc.Names(t), result).toStdString());
    out.Writes.push_back(Calc.Write(t, *amount));
  }
  for (const std::string& name : unknown) out.UnknownLookUps << U(name);
  return out;
}

QString UnknownNamesQuestion(const TCalculated& Calc) {
  if (Calc.UnknownNames.isEmpty() && Calc.UnknownLookUps.isEmpty()) return {};
  QString text = U("La expresión usa nombres que no se encuentran:\n");
  for (const QString& n : Calc.UnknownNames) text += U("  %1 (no es una función ni un número)\n").arg(n);
  for (const QString& n : Calc.UnknownLookUps)
    text += U("  E(%1) (no existe)\n").arg(U(expr::QuotedLiteral(n.toStdString())));
  text += U("Un nombre desconocido deja el resultado en 0 y un E('...') que no existe vale 0.\n"
            "¿Desea calcular y guardar los valores de todos modos?");
  return text;
}

}  // namespace vorl
