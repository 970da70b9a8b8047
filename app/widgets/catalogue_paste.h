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
  int Skipped = 0;  // lines that cannot name an item
};

// The names of a pasted list. A first line that starts with the list's
// title "Nombre" is its header and is left out. A line with a blank name, a
// name longer than `Name` allows, or (with a `Unit` limit) no unit field or
// a unit too long, is skipped and counted. Fields after those are not read.
TListPaste ReadListPaste(TClipboardReader& Reader, const kfx::TNameLimit& Name, const kfx::TNameLimit* Unit);

struct TValuePasteLine {
  QString Nombre;
  Currency Valor;
};

// The lines whose second field reads as an amount (the user's decimal
// separator); the others (fewer than two fields, a header, a text) are left
// out without a count, as a copied grid's header is.
std::vector<TValuePasteLine> ReadValuePaste(TClipboardReader& Reader);

}  // namespace vorl
