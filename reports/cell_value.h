#pragma once
// The value of one cell: empty, a number or a text. Integers and fixed-point
// amounts are stored as numbers, as the spreadsheet does.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "currency.h"

namespace vorl::reports {

class CellValue {
public:
  CellValue() = default;
  CellValue(double number) : value_(number) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  CellValue(T number) : value_(static_cast<double>(number)) {}
  CellValue(vorl::Currency amount) : value_(amount.ToDouble()) {}
  CellValue(std::string text) : value_(std::move(text)) {}
  CellValue(std::string_view text) : value_(std::string(text)) {}
  CellValue(const char* text) : value_(std::string(text)) {}
  CellValue(bool) = delete;  // no boolean cells; keeps pointers from turning into one

  void Clear() { value_.emplace<std::monostate>(); }

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsNumber() const { return std::holds_alternative<double>(value_); }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }

  // 0 for an empty cell; a text cell is not a number and gives 0 too.
  double AsNumber() const { return IsNumber() ? std::get<double>(value_) : 0.0; }
  // A number is not converted: its text is empty.
  const std::string& AsText() const {
    static const std::string empty;
    return IsText() ? std::get<std::string>(value_) : empty;
  }

  bool operator==(const CellValue&) const = default;

private:
  std::variant<std::monostate, double, std::string> value_;
};

}  // namespace vorl::reports
