#pragma once
// The two pastes of the nutrients and ingredients windows, read from the
// clipboard text: a list of new items (name, and for nutrients a unit), and
// values by name (the values grids' own copy, or two columns of a
// spreadsheet). Only reading: the windows decide what each line writes.
#include <QString>
#include <vector>

#include "currency.h"
#include "name_limits.h"

namespace vorl {

class TClipboardReader;

struct TListPasteLine {
  QString Nombre;
  QString Unidad;
};

struct TListPaste {
  std::vector<TListPasteLine> Lines;
  // Lines that cannot name an item, by reason.
  int BlankName = 0;  // also a name that only looks blank (accents alone, fillers)
  int LongName = 0;
  int NoUnit = 0;
  int LongUnit = 0;
  int ControlCharacters = 0;  // control or format characters in the name or the unit
};

// The names of a pasted list, blanks around them trimmed. A first line that
// starts with the list's title "Nombre" is its header and is left out. A line
// with a blank name, a name longer than `Name` allows, (with a `Unit` limit)
// no unit field or a unit too long, or a control character is skipped and
// counted. Fields after those are not read.
TListPaste ReadListPaste(TClipboardReader& Reader, const kfx::TNameLimit& Name, const kfx::TNameLimit* Unit);

struct TValuePasteLine {
  QString Nombre;
  Currency Valor;
};

struct TValuePaste {
  std::vector<TValuePasteLine> Lines;
  int NotNumeric = 0;  // no second field, or one that is not a number
  int TooLarge = 0;    // a number beyond an amount's range
};

// The lines whose second field reads as an amount (the shared number
// reader), names trimmed. A first line whose second field is the grids'
// title "Valor" is a copied grid's header and is left out; any other line
// whose value does not read is counted, as not a number or as a number too
// large for an amount.
TValuePaste ReadValuePaste(TClipboardReader& Reader);

}  // namespace vorl
