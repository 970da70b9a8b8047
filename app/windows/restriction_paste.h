#pragma once
// Reading a restriction list pasted into one of the formula window's grids:
// an optional header line of the grid's own titles (name, "R. Mínima",
// "Resultado" when results were copied, "R. Máxima"), then one line per
// limit: name, minimum, maximum. Lines that do not fit are skipped and
// counted; an empty maximum is no maximum (a nutrient) or 100 (an
// ingredient, as the solve reads it); a header
// of another list (a mix, the catalogue) refuses the whole paste, so that
// amounts are never taken for limits.
#include <QString>
#include <vector>

#include "dialogs/pick_services.h"
#include "pasted_limits.h"

namespace vorl {

class TClipboardReader;

struct TRestrictionPaste {
  std::vector<TPastedLimit> Limits;  // in clipboard order
  bool ForeignHeader = false;        // the header is not a restriction list's
  int MissingFields = 0;             // lines without a maximum field
  int BadLimits = 0;                 // lines whose limits are no numbers, or negative
  int TooLarge = 0;                  // lines with a limit beyond an amount's range
};

TRestrictionPaste ReadRestrictionPaste(TLimitKind Kind, TClipboardReader& Clip);

// The refusal of a foreign header.
inline constexpr const char* kForeignPasteHeader =
    "El Clipboard no tiene una lista de restricciones: copie las filas de la grilla de restricciones "
    "de una fórmula.";

}  // namespace vorl
