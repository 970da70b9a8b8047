#pragma once
// Limits pasted into a formula window's grid: each line names an ingredient
// (or nutrient) and gives its minimum and maximum. All lines of one paste are
// applied in one transaction, so a failure part-way leaves the working copy
// as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

class TdmKFX;

struct TPastedLimit {
  std::string Nombre;
  Currency Min;
  Currency Max;  // for nutrients 0 is no maximum
};

// Working formula F: a name already restricted gets the new limits (also a
// name added by an earlier line of the same paste); any other name of the
// catalogue gets a new restriction; an unknown name is skipped. Ins chooses
// the ingredient limits, otherwise the nutrient limits. Returns the number of
// lines applied.
int ApplyPastedLimits(TdmKFX& dm, std::int32_t F, bool Ins, const std::vector<TPastedLimit>& Limits);

}  // namespace vorl
