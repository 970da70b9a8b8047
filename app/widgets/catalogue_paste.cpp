/*
 * Turns clipboard lines from TClipboardReader into new-item names or name–value pairs. Each reader
 * skips a header only on the first line. It then files every other line either as accepted or
 * under the counter of the first check it fails, so each non-header line is counted once.
 */
#include "widgets/catalogue_paste.h"

#include <QStringList>

#include "widgets/amount_text.h"
#include "widgets/clipboard_reader.h"
#include "widgets/name_limit.h"

namespace vorl {

TListPaste ReadListPaste(TClipboardReader& Reader, const kfx::TNameLimit& Name, const kfx::TNameLimit* Unit) {
  TListPaste paste;
  QStringList f;
  bool first = true;
  while (Reader.NextLine(f)) {
    // Untrimmed, so a title with blanks around it counts as a line.
    const bool header = first && f.value(0) == QStringLiteral("Nombre");
    first = false;
    if (header) continue;
    const QString name = f[0].trimmed();
    const QString unit = Unit ? f.value(1).trimmed() : QString();
    // The checks run in order, and a line counts only under the first that fails: a blank name
    // with an overlong unit counts as BlankName.
    if (name.isEmpty()) ++paste.BlankName;
    else if (!FitsName(Name, name)) ++paste.LongName;
    else if (Unit && f.size() < 2) ++paste.NoUnit;
    else if (Unit && !FitsName(*Unit, unit)) ++paste.LongUnit;
    else if (HasHiddenCharacter(name) || HasHiddenCharacter(unit))
      ++paste.ControlCharacters;
    // Only accents, blanks or characters that show as nothing: it looks blank.
    else if (!kfx::HasVisibleCharacter(name.toStdString())) ++paste.BlankName;
    else paste.Lines.push_back({name, unit});
  }
  return paste;
}

TValuePaste ReadValuePaste(TClipboardReader& Reader) {
  TValuePaste paste;
  QStringList f;
  bool first = true;
  while (Reader.NextLine(f)) {
    const bool header = first && f.value(1).trimmed() == QStringLiteral("Valor");
    first = false;
    if (header) continue;
    const TAmountReading value = ReadAmount(f.value(1));
    // A missing second field reads as empty, not as out of range, so it lands under NotNumeric.
    if (f.size() >= 2 && value.Error == TAmountError::OutOfRange) ++paste.TooLarge;
    else if (f.size() < 2 || !value) ++paste.NotNumeric;
    else paste.Lines.push_back({f[0].trimmed(), *value.Value});
  }
  return paste;
}

}  // namespace vorl
