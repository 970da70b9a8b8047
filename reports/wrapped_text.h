#pragma once
// How many lines a wrapped cell text takes at its column width, the way a
// spreadsheet breaks it: at blanks, a word wider than the cell across lines.
// Widths come from Calibri's advance widths, measured in digits of the
// default font, the unit of column widths; other fonts of the same kind
// (the spreadsheet's substitutes) keep the same proportions closely enough.
#include <string_view>

#include "cell_format.h"

namespace vorl::reports {

// Lines of `text` (UTF-8; a line feed breaks too) in a cell `columnChars`
// characters wide; at least 1.
int WrappedLineCount(std::string_view text, const FontSpec& font, double columnChars);

// Width of `text` on one line, in digits of the default font.
double TextWidthInDigits(std::string_view text, const FontSpec& font);

}  // namespace vorl::reports
