/*
 * Reads typed values from a row's variant fields by 1-based position. Field checks the position
 * and throws ReportDataError when it is out of range. Each As* conversion fetches through Field,
 * maps an empty (monostate) field to 0, false or empty text, converts the alternatives it accepts
 * and calls Fail for the rest. Fail builds a Spanish message naming the position and the expected
 * kind.
 */
#include "report_rows.h"

#include <cmath>
#include <cstdio>

namespace vorl::reports {
namespace {

// Being [[noreturn]] lets each As* function end on a Fail call without a return statement.
[[noreturn]] void Fail(int position, const char* what) {
  throw ReportDataError("El campo " + std::to_string(position) + " no es " + what + ".");
}

}  // namespace

const TFieldValue& TDataRow::Field(int position) const {
  // Position 0, a negative position or one above FieldCount throws; on an empty row every position
  // throws.
  if (position < 1 || position > FieldCount())
    throw ReportDataError("El conjunto de datos no tiene el campo " + std::to_string(position) + ".");
  return fields_[static_cast<std::size_t>(position - 1)];
}

bool TDataRow::IsNull(int position) const {
  return std::holds_alternative<std::monostate>(Field(position));
}

Currency TDataRow::AsCurrency(int position) const {
  const TFieldValue& v = Field(position);
  if (std::holds_alternative<std::monostate>(v)) return Currency();
  if (auto* c = std::get_if<Currency>(&v)) return *c;
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    try {
      // A CurrencyError from FromInt is turned into ReportDataError, so callers see one exception
      // type.
      return Currency::FromInt(*i);
    } catch (const CurrencyError&) {
      Fail(position, "un valor numérico");
    }
  }
  if (auto* d = std::get_if<double>(&v)) {
    // An empty result means the double has no Currency value, and it is reported like any other
    // non-numeric field.
    auto c = Currency::TryFromDouble(*d);
    if (!c) Fail(position, "un valor numérico");
    return *c;
  }
  if (auto* b = std::get_if<bool>(&v)) return Currency::FromInt(*b ? 1 : 0);
  Fail(position, "un valor numérico");
}

std::int64_t TDataRow::AsInteger(int position) const {
  const TFieldValue& v = Field(position);
  if (std::holds_alternative<std::monostate>(v)) return 0;
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* c = std::get_if<Currency>(&v)) {
    // Any remainder after dividing the raw value by Currency::Scale means a fractional part, which
    // is rejected rather than truncated.
    if (c->Raw() % Currency::Scale != 0) Fail(position, "un número entero");
    return c->Raw() / Currency::Scale;
  }
  if (auto* d = std::get_if<double>(&v)) {
    // Only finite whole values below 9e15 in magnitude reach the cast, so 3.0 gives 3 while 3.5,
    // NaN or infinity fail.
    if (!(std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 9.0e15)) Fail(position, "un número entero");
    return static_cast<std::int64_t>(*d);
  }
  Fail(position, "un número entero");
}

bool TDataRow::AsBoolean(int position) const {
  const TFieldValue& v = Field(position);
  if (std::holds_alternative<std::monostate>(v)) return false;
  if (auto* b = std::get_if<bool>(&v)) return *b;
  // Any non-zero integer reads as true; doubles, Currency, text and dates throw.
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  Fail(position, "un valor lógico");
}

std::string TDataRow::AsText(int position) const {
  const TFieldValue& v = Field(position);
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  // Doubles, bools and std::tm values are not turned into text and reach Fail.
  if (auto* c = std::get_if<Currency>(&v)) return c->ToString();
  Fail(position, "un texto");
}

}  // namespace vorl::reports
