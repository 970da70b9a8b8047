#pragma once
// Small routines the engine and the windows share.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

// A / B; 0 when the quotient is not a finite number (division by zero,
// overflow, NaN operands).
double SafeDivide(double A, double B);

// Default when the field is NULL, otherwise its value.
float FieldAsSingle(const std::optional<double>& Field, float Default);

// Whether an (optionally unassigned) list of ids holds Value.
bool VarArrayContains(const std::optional<std::vector<std::int32_t>>& V, std::int32_t Value);

// Sets ProgramVersion from the version the program was built with.
void LoadProgramVersion();
// The "%d.%00d.%d" text of a version.
std::string FormatProgramVersion(int major, int minor, int release);

// Title-click sort code: 2 x Column, or 2 x Column + 1 on a second click.
void ToggleSortOrder(std::int32_t Column, std::int32_t& Order);

// The user's number format (decimal separator), set by the application.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
extern TFormatSettings FormatSettings;

// An amount in a message, as the user types it back: four decimals and the
// user's decimal separator ("1234,5000").
std::string TypedAmount(Currency Value);

// Text of a number the way the input prompts show it.
std::string FloatToStr(double value);
// Converts text with the application's decimal separator; empty on failure.
std::optional<double> TryStrToFloat(const std::string& text);

// What the helpers below need of the window toolkit; the application
// installs its own, tests install a fake.
class TUserInterface {
public:
  virtual ~TUserInterface() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // One-line input dialog. `accept` is asked when OK is pressed and keeps the
  // dialog open while it returns false. Returns false on cancel.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value,
                          const std::function<bool(const std::string&)>& accept) = 0;
};
void SetUserInterface(TUserInterface* ui);
TUserInterface* GetUserInterface();

inline constexpr const char* kNotNumeric = "No es un valor numérico.";

// True when S is a number; otherwise shows "No es un valor numérico.".
bool IsNumeric(const std::string& S);
// Prompts for a number; true and Value set on OK, false on cancel.
bool InputCurr(const std::string& ACaption, const std::string& APrompt, double& Value);

}  // namespace vorl
