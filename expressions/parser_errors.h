#pragma once
// Exceptions of the expression evaluator and the texts it shows. The parse
// messages are the system's own.
#include <stdexcept>
#include <string>

namespace vorl::expr {

// Every parse error: bad brackets, misplaced operands, too few arguments.
class EParserException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A numeric literal that does not convert (malformed or out of range).
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A floating-point fault of an operation without a NaN rule: logarithm of
// zero, overflow, rounding past 64 bits.
class EMathError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

namespace msg {
inline constexpr const char* kPrefix = "Error en expresión matemática: ";
inline constexpr const char* kTooManyArguments = "Demasiados argumentos";
inline constexpr const char* kOddBrackets = "Paréntesis impar";
inline constexpr const char* kNotTextOperand = " no es un operando válido de texto";
inline constexpr const char* kTwoOperands = " two space limited variables/constants";
inline constexpr const char* kUnknownFunction = " is an unknown function";
inline constexpr const char* kEmptyBrackets = "Empty brackets ()";
inline constexpr const char* kMissingBetweenBrackets = "Missing operand between )(";
inline constexpr const char* kMissingAfterBracket =
    "Missing operand between ) and constant/variable";
inline constexpr const char* kMissingBeforeBracket =
    "Missing operand between constant/variable and (";
inline constexpr const char* kSyntaxErrorIn = "Syntax error in expression ";
inline constexpr const char* kTooFewArguments =
    "Syntax error: function or operand has too few arguments";
inline constexpr const char* kNotBoolean = "Expression is not boolean";
inline constexpr const char* kCannotReplace =
    "Cannot replace variable/function NFuntionArg doesn't match";
// Our own additions, in Spanish and saying what to do.
inline constexpr const char* kCannotReplaceInUse =
    "no se puede reemplazar una variable o función que usa una expresión guardada.";
inline constexpr const char* kTooDeep =
    "la expresión está anidada en demasiados niveles (más de 1000). Simplifíquela y vuelva a intentarlo.";

inline std::string Prefixed(const std::string& ending) { return std::string(kPrefix) + ending; }
}  // namespace msg

}  // namespace vorl::expr
