/*
 * Implements the operation routines of the standard words. Each routine reads its operands through
 * the record's Args pointers and writes Res. The routines that can overflow or hit a domain fault
 * compute in long double and go through Store, which turns a fault into an EMathError naming the
 * word. Routines with a NaN rule write NaN directly and skip those checks.
 */
#include "operations.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "number_text.h"
#include "parser_errors.h"

namespace vorl::expr {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Y is meaningful only for two-argument words.
double X(const TExpressionRec* Rec) { return *Rec->Args[0]; }
double Y(const TExpressionRec* Rec) { return *Rec->Args[1]; }

// The operation as the user wrote it: the unary signs and the integer power
// are the evaluator's own words ("-@", "^@"), made from "-" and "^".
std::string WordName(const TExpressionRec* Rec) {
  if (!Rec->ExprWord) return "?";
  std::string name = Rec->ExprWord->NameUtf8();
  // This strips the trailing '@' from the evaluator's own words, so "-@" reports as "-" and "^@"
  // as "^". A lone "@" is kept.
  if (name.size() > 1 && name.back() == '@') name.pop_back();
  return name;
}

[[noreturn]] void RaiseInfinite(const TExpressionRec* Rec) {
  throw EMathError("Error matemático: resultado infinito en " + WordName(Rec));
}
[[noreturn]] void RaiseInvalid(const TExpressionRec* Rec) {
  throw EMathError("Error matemático: operación no válida en " + WordName(Rec));
}
[[noreturn]] void RaiseNotInteger(const TExpressionRec* Rec) {
  throw EMathError("Error matemático: el valor no cabe en un entero de 64 bits en " +
                   WordName(Rec));
}

// Stores a result, refusing an infinity made from finite arguments and a
// NaN made from numbers: the floating-point unit would only flag these.
void Store(TExpressionRec* Rec, long double r, int nargs) {
  const double d = static_cast<double>(r);
  bool finiteArgs = true;
  bool nanArg = false;
  for (int k = 0; k < nargs; ++k) {
    const double a = *Rec->Args[static_cast<std::size_t>(k)];
    if (!std::isfinite(a)) finiteArgs = false;
    if (std::isnan(a)) nanArg = true;
  }
  // An infinity from an infinite argument passes, but 1e308*10 raises. A NaN from a NaN argument
  // passes, but inf-inf raises as invalid.
  if (std::isinf(d) && finiteArgs) RaiseInfinite(Rec);
  if (std::isnan(d) && !nanArg) RaiseInvalid(Rec);
  Rec->Res = d;
}

// Logarithm with the faults of log(0) and log of a negative raised.
long double CheckedLog(const TExpressionRec* Rec, long double v) {
  const long double r = std::log(v);
  // log of a negative number raises as invalid and log(0) raises as infinite, while log(inf) and
  // log(NaN) pass through.
  if (std::isnan(r) && !std::isnan(v)) RaiseInvalid(Rec);
  if (std::isinf(r) && !std::isinf(v)) RaiseInfinite(Rec);
  return r;
}

}  // namespace

void OpCopyValue(TExpressionRec* Rec) { Rec->Res = X(Rec); }

void OpStringCall(TExpressionRec* Rec) {
  const auto* f = dynamic_cast<const TSimpleStringFunction*>(Rec->ExprWord);
  // The record's word must be a string function; any other word is reported as too few arguments.
  if (!f) throw EParserException(msg::Prefixed(msg::kTooFewArguments));
  Rec->Res = f->Evaluate();
}

void OpPercent(TExpressionRec* Rec) { Store(Rec, static_cast<long double>(X(Rec)) * 0.01L, 1); }
// Negation, unary plus and abs cannot overflow or make a NaN, so they skip Store.
void OpNegate(TExpressionRec* Rec) { Rec->Res = -X(Rec); }
void OpUnaryPlus(TExpressionRec* Rec) { Rec->Res = X(Rec); }

void OpPower(TExpressionRec* Rec) {
  const double x = X(Rec);
  // Any negative base gives NaN, even with an integer exponent: (-2)^2 is NaN and needs "^@" or
  // pot_entero. 0^-1 raises as infinite.
  if (x < 0) {
    Rec->Res = kNaN;
    return;
  }
  Store(Rec, std::pow(static_cast<long double>(x), static_cast<long double>(Y(Rec))), 2);
}

void OpIntPower(TExpressionRec* Rec) {
  const auto n = RoundHalfEvenToInt64(Y(Rec));
  if (!n) RaiseNotInteger(Rec);
  // The exponent is cut to 32 bits, as the integer power routine takes it.
  const auto n32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*n)));
  Store(Rec, std::pow(static_cast<long double>(X(Rec)), static_cast<long double>(n32)), 2);
}

void OpMultiply(TExpressionRec* Rec) {
  Store(Rec, static_cast<long double>(X(Rec)) * Y(Rec), 2);
}

void OpDivide(TExpressionRec* Rec) {
  const double y = Y(Rec);
  // Any divisor below 1e-30 in magnitude, zero included, gives NaN by rule.
  if (std::fabs(y) < 1e-30) {
    Rec->Res = kNaN;
    return;
  }
  Store(Rec, static_cast<long double>(X(Rec)) / y, 2);
}

void OpAdd(TExpressionRec* Rec) { Store(Rec, static_cast<long double>(X(Rec)) + Y(Rec), 2); }
void OpSubtract(TExpressionRec* Rec) { Store(Rec, static_cast<long double>(X(Rec)) - Y(Rec), 2); }
void OpExp(TExpressionRec* Rec) { Store(Rec, std::exp(static_cast<long double>(X(Rec))), 1); }

void OpSquare(TExpressionRec* Rec) {
  const long double x = X(Rec);
  Store(Rec, x * x, 1);
}

void OpSqrt(TExpressionRec* Rec) {
  const double x = X(Rec);
  // -0 is not below zero, so it is passed to sqrt.
  if (x < 0) {
    Rec->Res = kNaN;
    return;
  }
  Store(Rec, std::sqrt(static_cast<long double>(x)), 1);
}

void OpAbs(TExpressionRec* Rec) { Rec->Res = std::fabs(X(Rec)); }

void OpRound(TExpressionRec* Rec) {
  const auto r = RoundHalfEvenToInt64(X(Rec));
  // A NaN or infinite argument raises here rather than passing through.
  if (!r) RaiseNotInteger(Rec);
  Rec->Res = static_cast<double>(*r);
}

void OpTrunc(TExpressionRec* Rec) {
  const auto r = TruncToInt64(X(Rec));
  if (!r) RaiseNotInteger(Rec);
  Rec->Res = static_cast<double>(*r);
}

void OpLn(TExpressionRec* Rec) {
  const double x = X(Rec);
  if (x < 0) {
    Rec->Res = kNaN;
    return;
  }
  // A zero argument raises as infinite through CheckedLog.
  Store(Rec, CheckedLog(Rec, x), 1);
}

void OpLog10(TExpressionRec* Rec) {
  const double x = X(Rec);
  if (x < 0) {
    Rec->Res = kNaN;
    return;
  }
  const long double r = std::log10(static_cast<long double>(x));
  // Only log10(0) gives an infinity from a finite argument.
  if (std::isinf(r) && std::isfinite(x)) RaiseInfinite(Rec);
  Store(Rec, r, 1);
}

void OpLogN(TExpressionRec* Rec) {
  const double x = X(Rec);
  if (x < 0) {
    Rec->Res = kNaN;
    return;
  }
  // Base 0, base 1 and a value of 0 or below are faults, not results.
  const long double lx = CheckedLog(Rec, x);
  const long double ly = CheckedLog(Rec, Y(Rec));
  // x is the base, so logN(2;8) = ln 8 / ln 2 = 3. A negative base gives NaN, while a negative
  // value raises as invalid.
  if (lx == 0) RaiseInvalid(Rec);
  Store(Rec, ly / lx, 2);
}

double QueryDefaultOne(const std::string&) { return 1.0; }

}  // namespace vorl::expr
