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
    const bool header = first && f.value(0) == QStringLiteral("Nombre");
    first = false;
    if (header) continue;
    const QString& name = f[0];
    const bool fits = !name.trimmed().isEmpty() && FitsName(Name, name) &&
                      (!Unit || (f.size() >= 2 && FitsName(*Unit, f[1])));
    if (!fits) {
      ++paste.Skipped;
      continue;
    }
    paste.Lines.push_back({name, Unit ? f[1] : QString()});
  }
  return paste;
}

std::vector<TValuePasteLine> ReadValuePaste(TClipboardReader& Reader) {
  std::vector<TValuePasteLine> lines;
  QStringList f;
  while (Reader.NextLine(f)) {
    if (f.size() < 2) continue;
    const TAmountReading value = ReadAmount(f[1]);
    if (value) lines.push_back({f[0], *value.Value});
  }
  return lines;
}

}  // namespace vorl
