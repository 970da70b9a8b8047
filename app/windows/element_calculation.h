#pragma once
// Values computed from an expression: the nutrients window computes one
// nutrient for every ingredient, the ingredients window one ingredient for
// every nutrient of type 0. E('name') looks up a stored value. Everything is
// computed before anything is written, so that names the expression does
// not know can be put to the user first and an error part-way leaves the
// file as it was.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue_rows.h"

namespace vorl {

struct TElementCalculation {
  std::string Expression;
  // Ids of the rows computed, in order.
  std::vector<std::int32_t> Targets;
  // Id of the item a look-up E('name') names; 0 when there is none.
  std::function<std::int32_t(const std::string& Name)> IdByName;
  // The value a look-up of item `LookUp` gives while `Target` is computed.
  std::function<Currency(std::int32_t Target, std::int32_t LookUp)> Value;
  // Where the result of `Target` is written.
  std::function<TValueWrite(std::int32_t Target, Currency Result)> Write;
  // The nutrient and ingredient of that value, for a message.
  std::function<TValueNames(std::int32_t Target)> Names;
};

struct TCalculated {
  std::vector<TValueWrite> Writes;  // one per target; a result that is not a number is 0
  QStringList UnknownNames;         // names that are no word of the evaluator
  QStringList UnknownLookUps;       // names of E('...') that no item bears
};

// Compiles the expression once (its errors thrown before any look-up), then
// evaluates it for every target, telling `Progress` (when given) how many
// of how many are done. Throws the evaluator's errors, and a Spanish message
// naming the value when a result does not fit an amount.
TCalculated CalculateElements(const TElementCalculation& Calc, char32_t DecimalSeparator,
                              const std::function<void(std::size_t Done, std::size_t Total)>& Progress = {});

// The question put before writing when the expression uses unknown names:
// empty when there are none.
QString UnknownNamesQuestion(const TCalculated& Calc);

}  // namespace vorl
