/*
 * Runs one-line prompts through the UI services. Each one passes an accept callback that checks
 * the typed answer, shows a warning and returns false to keep the prompt open. The caller's value
 * changes only when the prompt is confirmed and an answer was accepted.
 */
#include "widgets/prompts.h"

#include "catalogue_rows.h"
#include "shell/ui_services.h"
#include "tdm_kfx.h"
#include "widgets/amount_text.h"
#include "widgets/name_limit.h"
#include "widgets/qt_text.h"

namespace vorl {

bool InputAmount(const QString& Caption, const QString& Prompt, Currency& Value, TAmountFloor Floor) {
  // Routes through the optional overload so both share the same checks; on true that overload has
  // always stored an amount.
  std::optional<Currency> value = Value;
  if (!InputAmount(Caption, Prompt, value, Floor)) return false;
  Value = *value;
  return true;
}

bool InputAmount(const QString& Caption, const QString& Prompt, std::optional<Currency>& Value,
                 TAmountFloor Floor) {
  // An empty optional opens the box empty instead of showing a figure.
  QString text = Value ? PlainAmountText(*Value) : QString();
  std::optional<Currency> read;
  const auto accept = [&](const QString& typed) {
    const TAmountReading r = ReadAmount(typed);
    if (!r) {
      ShowWarning(AmountErrorText(r, Floor != TAmountFloor::Any));
      return false;
    }
    // The floor is tested on the raw value after reading: Zero refuses -1 but takes 0, while
    // AboveZero refuses both.
    if (Floor == TAmountFloor::Zero && r.Value->Raw() < 0) {
      ShowWarning(U(kNegativeRefused));
      return false;
    }
    if (Floor == TAmountFloor::AboveZero && r.Value->Raw() <= 0) {
      ShowWarning(U(kNotPositiveRefused));
      return false;
    }
    read = r.Value;
    return true;
  };
  // read is set only by an accepted answer, so a confirmed prompt without one still returns false.
  if (!Ui().InputAmountQuery(Caption, Prompt, text, accept) || !read) return false;
  Value = *read;
  return true;
}

bool InputName(const QString& Caption, const QString& Prompt, const kfx::TNameLimit& Limit,
               QString& Value, const std::function<QString(const QString&)>& Taken) {
  // A stored name longer than the limit opens cut to the limit, never inside a character.
  QString text = CutName(Limit, Value);
  const auto accept = [&Limit, &Taken](const QString& typed) {
    if (typed.trimmed().isEmpty()) {
      ShowWarning(U(kBlankNameRefused));
      return false;
    }
    // Length is measured on the trimmed text, so blanks around the name do not count against the
    // limit.
    if (!FitsName(Limit, typed.trimmed())) {
      ShowWarning(NameTooLongText(Limit));
      return false;
    }
    // The hidden-character test looks at the untrimmed text, so a tab typed at either end is
    // refused even though trimming would drop it.
    if (HasHiddenCharacter(typed)) {
      ShowWarning(U(kControlCharactersRefused));
      return false;
    }
    // Only accents or characters that show as nothing: it looks blank.
    if (!kfx::HasVisibleCharacter(typed.toStdString())) {
      ShowWarning(U(kBlankNameRefused));
      return false;
    }
    if (Taken) {
      // Taken sees the trimmed name, the same text that is stored on OK.
      if (const QString why = Taken(typed.trimmed()); !why.isEmpty()) {
        ShowWarning(why);
        return false;
      }
    }
    return true;
  };
  if (!Ui().InputQuery(Caption, Prompt, text, accept)) return false;
  // Blanks typed around the name are not kept.
  Value = text.trimmed();
  return true;
}

bool InputNewIngredientName(QString& Name) {
  // An empty text from NewIngredientNameTaken means the name is free; any other text becomes the
  // warning.
  return InputName(U("Guardar como insumo"), U("Ingrese el nombre del nuevo insumo:"), kfx::kIngredientName, Name,
                   [](const QString& typed) { return U(NewIngredientNameTaken(*dmKFX, typed.toStdString())); });
}

}  // namespace vorl
