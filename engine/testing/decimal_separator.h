#pragma once
// The user's decimal separator set for one test and given back afterwards.
#include "helpers.h"

namespace vorl::testing {

class TSeparatorScope {
public:
  explicit TSeparatorScope(char Separator) : old_(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = Separator;
  }
  ~TSeparatorScope() { FormatSettings.DecimalSeparator = old_; }
  TSeparatorScope(const TSeparatorScope&) = delete;
  TSeparatorScope& operator=(const TSeparatorScope&) = delete;

private:
  char old_;
};

}  // namespace vorl::testing
