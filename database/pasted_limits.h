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

// What a paste did, line by line.
struct TPastedLimitsResult {
  int Added = 0;    // new restrictions
  int Changed = 0;  // restrictions the formula already had
  int Unknown = 0;  // names no item of the catalogue holds
  int Applied() const { return Added + Changed; }
};

// Working formula F: a name already restricted gets the new limits (also a
// name added by an earlier line of the same paste); any other name of the
// catalogue gets a new restriction; an unknown name is skipped. Ins chooses
// the ingredient limits, otherwise the nutrient limits.
TPastedLimitsResult ApplyPastedLimits(TdmKFX& dm, std::int32_t F, bool Ins, const std::vector<TPastedLimit>& Limits);

}  // namespace vorl
