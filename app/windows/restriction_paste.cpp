#include "windows/restriction_paste.h"

#include "formula_queries.h"
#include "widgets/amount_text.h"
#include "widgets/clipboard_reader.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {

// A limit that is a number and not negative (the working tables hold no
// negative limit); TooLarge tells a number beyond an amount's range.
std::optional<Currency> ReadLimit(const QString& Text, bool& TooLarge) {
  const TAmountReading r = ReadAmount(Text);
  TooLarge = r.Error == TAmountError::OutOfRange;
  if (!r || r.Value->Raw() < 0) return std::nullopt;
  return r.Value;
}

}  // namespace

TRestrictionPaste ReadRestrictionPaste(TLimitKind Kind, TClipboardReader& Clip) {
  TRestrictionPaste paste;
  QStringList f;
  if (!Clip.NextLine(f)) return paste;

  // The grid's own header: the maximum follows the minimum, or the result
  // when that was copied too.
  qsizetype maxField = 2;
  bool header = f.value(0) == (Kind == TLimitKind::Ingredient ? U("Insumo") : U("Nutriente"));
  if (header) {
    const QString min = U("R. Mínima"), max = U("R. Máxima");
    if (f.value(1) == min && f.value(2) == max) {
      maxField = 2;
    } else if (f.value(1) == min && f.value(2) == U("Resultado") && f.value(3) == max) {
      maxField = 3;
    } else {
      paste.ForeignHeader = true;
      return paste;
    }
  }

  for (bool more = header ? Clip.NextLine(f) : true; more; more = Clip.NextLine(f)) {
    if (f.size() <= maxField) {
      ++paste.MissingFields;
      continue;
    }
    bool minTooLarge = false, maxTooLarge = false;
    const auto min = ReadLimit(f[1], minTooLarge);
    // An empty maximum is read as the editor and the solve read it.
    std::optional<Currency> max;
    if (f[maxField].trimmed().isEmpty()) max = Kind == TLimitKind::Nutrient ? Currency() : kNoIngredientMaximum;
    else max = ReadLimit(f[maxField], maxTooLarge);
    if (!min || !max) {
      // Too large only when that is all that is wrong with the line.
      if ((min || minTooLarge) && (max || maxTooLarge)) ++paste.TooLarge;
      else ++paste.BadLimits;
      continue;
    }
    paste.Limits.push_back({f[0].trimmed().toStdString(), *min, *max});
  }
  return paste;
}

}  // namespace vorl
