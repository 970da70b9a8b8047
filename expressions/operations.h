#pragma once
// The operation routines of the standard words. Each reads Args[0] (x) and
// Args[1] (y) and writes Res, computed in extended precision. Where the
// result is NaN by rule it says so; any other fault (logarithm of zero,
// overflow, rounding past 64 bits) raises EMathError instead of letting an
// infinity or NaN through.
#include <string>

#include "expr_words.h"

namespace vorl::expr {

void OpCopyValue(TExpressionRec* Rec);
void OpStringCall(TExpressionRec* Rec);
void OpPercent(TExpressionRec* Rec);
void OpNegate(TExpressionRec* Rec);
void OpUnaryPlus(TExpressionRec* Rec);
void OpPower(TExpressionRec* Rec);
void OpIntPower(TExpressionRec* Rec);
void OpMultiply(TExpressionRec* Rec);
void OpDivide(TExpressionRec* Rec);
void OpAdd(TExpressionRec* Rec);
void OpSubtract(TExpressionRec* Rec);
void OpExp(TExpressionRec* Rec);
void OpSquare(TExpressionRec* Rec);
void OpSqrt(TExpressionRec* Rec);
void OpAbs(TExpressionRec* Rec);
void OpRound(TExpressionRec* Rec);
void OpTrunc(TExpressionRec* Rec);
void OpLn(TExpressionRec* Rec);
void OpLog10(TExpressionRec* Rec);
void OpLogN(TExpressionRec* Rec);

// Default look-up of "E": 1 for any name.
double QueryDefaultOne(const std::string& AName);

}  // namespace vorl::expr
