#pragma once
// The rows of a statement run through the database module (dmKFX).
#include "widgets/sql_table_model.h"

namespace vorl {

class TKfxRowSource : public TRowSource {
public:
  TRowSet Fetch(const QString& Sql, const std::vector<TCell>& Params) override;
};

// The shared source every window's model uses.
std::shared_ptr<TRowSource> KfxRowSource();

}  // namespace vorl
