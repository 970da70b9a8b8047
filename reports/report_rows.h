#pragma once
// The rows of a window's data set as the reports read them: by field
// position, in the window's current order. The windows (or, until they
// exist, the statements of their queries) hand the rows in; the reports
// never run the statements themselves.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "currency.h"

namespace vorl::reports {

// A data field that a report cannot use (missing, or of the wrong kind).
class ReportDataError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

using TFieldValue = std::variant<std::monostate, bool, std::int64_t, double, Currency, std::string, std::tm>;

class TDataRow {
public:
  TDataRow() = default;
  explicit TDataRow(std::vector<TFieldValue> fields) : fields_(std::move(fields)) {}

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Field by its position in the query's field list, counted from 1.
  const TFieldValue& Field(int position) const;
  bool IsNull(int position) const;

  // Conversions; a NULL reads as 0, false or the empty text. A value that
  // does not convert raises ReportDataError.
  Currency AsCurrency(int position) const;
  std::int64_t AsInteger(int position) const;
  bool AsBoolean(int position) const;
  std::string AsText(int position) const;

private:
  std::vector<TFieldValue> fields_;
};

using TDataRows = std::vector<TDataRow>;

}  // namespace vorl::reports
