#pragma once
// The one-line prompts of the windows, on the UI services: an amount prompt
// that reads with the program's number reader, and a name prompt that keeps
// names within the schema's limits. Each keeps the prompt open, with a
// message that says what to type, until the answer is acceptable.
#include <QString>
#include <functional>
#include <optional>

#include "currency.h"
#include "name_limits.h"

namespace vorl {

// The least amount a prompt accepts: any, 0 (no negative prices or
// quantities), or more than 0 (a total, a batch weight or a limit to scale
// to, where 0 would make every figure 0).
enum class TAmountFloor { Any, Zero, AboveZero };

// Value is shown as its shortest text; on OK it holds the typed amount,
// never below Floor. False on cancel.
bool InputAmount(const QString& Caption, const QString& Prompt, Currency& Value,
                 TAmountFloor Floor = TAmountFloor::Any);
// As above; an empty Value (a stored value that is not an amount) starts
// the prompt empty rather than at a figure the file does not hold.
bool InputAmount(const QString& Caption, const QString& Prompt, std::optional<Currency>& Value,
                 TAmountFloor Floor = TAmountFloor::Any);
// Value starts cut to the limit; on OK it holds a name that is not blank,
// fits the limit and has no control character, blanks around it trimmed.
// Taken, when given, says why a name so far acceptable is taken (empty when
// it is free): the prompt then stays open as for the other refusals.
// False on cancel.
bool InputName(const QString& Caption, const QString& Prompt, const kfx::TNameLimit& Limit,
               QString& Value, const std::function<QString(const QString&)>& Taken = {});

// The name of the ingredient a solution or a mix is saved as, starting at
// Name; a name an ingredient holds or reads like is refused, saying which.
bool InputNewIngredientName(QString& Name);

// The prompt of a new price; %1 is the item's name, shown in the text as
// well as in the caption, where a long name may be cut.
inline constexpr const char* kNewPricePrompt = "Ingrese el nuevo precio de %1:";

// The refusal of a blank name.
inline constexpr const char* kBlankNameRefused = "Escriba un nombre: no puede quedar vacío.";
// The refusal of a name with a control character (a tab, a line break) or
// a format character (a zero-width space, a direction mark).
inline constexpr const char* kControlCharactersRefused =
    "El nombre tiene caracteres de control (tabuladores u otros invisibles). Escríbalo sin ellos.";

}  // namespace vorl
