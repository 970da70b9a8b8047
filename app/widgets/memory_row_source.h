#pragma once
// Rows handed over in memory, for the grids of dialogs that show a list
// they were given rather than a statement of their own.
#include "widgets/sql_table_model.h"

namespace vorl {

class TMemoryRowSource : public TRowSource {
public:
  TRowSet Rows;
  TRowSet Fetch(const QString&, const std::vector<TCell>&) override { return Rows; }
};

}  // namespace vorl
