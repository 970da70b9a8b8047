/*
 * Holds the process-wide number format and user-interface hook, and converts numbers to and from
 * the text shown in prompts using the configured decimal separator. IsNumeric and InputCurr talk
 * to the user only through the installed TUserInterface, and they do nothing visible while none is
 * set.
 */
#include "helpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "program_version.h"
#include "shared_records.h"

namespace vorl {

TFormatSettings FormatSettings;

namespace {
// Not owned here; null means messages and prompts are skipped.
TUserInterface* g_ui = nullptr;
}

double SafeDivide(double A, double B) {
  if (B == 0.0) return 0.0;
  double q = A / B;
  return std::isfinite(q) ? q : 0.0;
}

float FieldAsSingle(const std::optional<double>& Field, float Default) {
  return Field ? static_cast<float>(*Field) : Default;
}

bool VarArrayContains(const std::optional<std::vector<std::int32_t>>& V, std::int32_t Value) {
  if (!V) return false;
  for (auto id : *V)
    if (id == Value) return true;
  return false;
}

std::string FormatProgramVersion(int major, int minor, int release) {
  char buf[64];
  // The pattern "%d.%00d.%d": the minor part takes no padding.
  std::snprintf(buf, sizeof buf, "%d.%d.%d", major, minor, release);
  return buf;
}

void LoadProgramVersion() {
  ProgramVersion = FormatProgramVersion(VORL_VERSION_MAJOR, VORL_VERSION_MINOR, VORL_VERSION_PATCH);
}

void ToggleSortOrder(std::int32_t Column, std::int32_t& Order) {
  // Example with Column 3: an Order of 6 becomes 7, and 7 or anything else becomes 6.
  Order = (Order == 2 * Column) ? 2 * Column + 1 : 2 * Column;
}

std::string TypedAmount(Currency Value) { return Value.ToString(FormatSettings.DecimalSeparator); }

std::string FloatToStr(double value) {
  // Shortest text with up to 15 significant digits, as the prompts show it.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  if (FormatSettings.DecimalSeparator != '.')
    for (auto& c : s)
      if (c == '.') c = FormatSettings.DecimalSeparator;
  return s;
}

std::optional<double> TryStrToFloat(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  // Only spaces are trimmed; tabs make the text fail.
  if (b == e) return std::nullopt;
  std::string s = text.substr(b, e - b);
  const char sep = FormatSettings.DecimalSeparator;
  for (auto& c : s) {
    if (c == sep) c = '.';
    else if (c == '.') return std::nullopt;  // a point that is not the separator
  }
  // A leading '+' is skipped here, because from_chars does not take it; "+-5" is rejected.
  std::size_t start = (s[0] == '+') ? 1 : 0;
  if (start == s.size() || (start && s[start] == '-')) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
  // Trailing characters, out-of-range exponents such as "1e400", and "inf" or "nan" all give
  // empty.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void SetUserInterface(TUserInterface* ui) { g_ui = ui; }
TUserInterface* GetUserInterface() { return g_ui; }

bool IsNumeric(const std::string& S) {
  if (TryStrToFloat(S)) return true;
  // Used as the dialog's accept check, so the message appears on each rejected OK press.
  if (g_ui) g_ui->ShowMessage(kNotNumeric);
  return false;
}

bool InputCurr(const std::string& ACaption, const std::string& APrompt, double& Value) {
  if (!g_ui) return false;
  std::string text = FloatToStr(Value);
  // The field starts with the current Value in prompt format, and the dialog only returns true
  // once IsNumeric accepts the text.
  if (!g_ui->InputQuery(ACaption, APrompt, text, [](const std::string& s) { return IsNumeric(s); }))
    return false;
  auto v = TryStrToFloat(text);
  if (!v) return false;  // the dialog only closes on a number; keep Value if it did not
  Value = *v;
  return true;
}

}  // namespace vorl
