#pragma once
// The longest texts the file's schema accepts (CHECK (length(col) <= n), in
// characters). Every prompt, edit box and paste that creates or renames a
// row cuts or refuses by these, so that no write meets the CHECK. The
// database tests hold each one against the schema.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace vorl::kfx {

struct TNameLimit {
  std::string_view Table;
  std::string_view Column;
  int MaxLength;
  // Subject of the refusal ("El nombre del insumo puede tener ...").
  std::string_view What;
};

inline constexpr TNameLimit kIngredientName{"Ins", "Nombre", 35, "El nombre del insumo"};
inline constexpr TNameLimit kNutrientName{"Nut", "Nombre", 35, "El nombre del nutriente"};
inline constexpr TNameLimit kUnit{"Nut", "Unidad", 12, "La unidad"};
inline constexpr TNameLimit kMixName{"Mezclas", "Nombre", 30, "El nombre de la mezcla"};
inline constexpr TNameLimit kGroupName{"Grupos", "Nombre", 25, "El nombre del grupo"};
inline constexpr TNameLimit kFormulaName{"Formulas", "Nombre", 40, "El nombre de la fórmula"};
inline constexpr TNameLimit kExpression{"Rels", "Expresion", 200, "La expresión"};

inline constexpr std::array<TNameLimit, 7> kNameLimits = {
    kIngredientName, kNutrientName, kUnit, kMixName, kGroupName, kFormulaName, kExpression};

// Whether a text holds a control character (C0, DEL or C1; NUL and TAB
// among them) or a line or paragraph separator (U+2028, U+2029), which no
// name may hold: shown as a box, as nothing or as a line break that cuts the
// name short in a grid cell ("Tri…"), and cut short by SQLite's text
// functions. UTF-8 text.
inline bool HasControlCharacter(std::string_view Text) {
  const auto byte = [&](std::size_t i) { return i < Text.size() ? static_cast<unsigned char>(Text[i]) : 0; };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto c = byte(i);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (c == 0xC2 && (byte(i + 1) & 0xE0) == 0x80) return true;
    // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) return true;
  }
  return false;
}

// Whether Pred holds for some character of a UTF-8 text, read in order; a
// byte that is no UTF-8 comes as U+FFFD, the sign it shows as.
bool AnyCharacter(std::string_view Text, const std::function<bool(char32_t)>& Pred);

// Whether a text holds a Unicode format character (general category Cf: a
// zero-width space, a direction mark or override, a soft hyphen, a byte
// order mark...), which no name may hold either: "Trigo" and "Trigo" with a
// zero-width space read alike but are two names to every look-up. UTF-8 text.
bool HasFormatCharacter(std::string_view Text);

// Whether a character shows as nothing although it is no blank: one that is
// default-ignorable (a variation selector, a filler, a joiner) or the blank
// Braille pattern U+2800, which fonts draw as an empty cell. No part of how
// a name reads.
bool ShowsAsNothing(std::int32_t c);

// Whether a text holds a character that shows by itself: not a blank, not a
// mark that only sits on the character before it (an accent, a tilde), not
// one that shows as nothing (a variation selector, a filler). A name of none
// looks blank, or like a stray accent on the character before it. UTF-8.
bool HasVisibleCharacter(std::string_view Text);

}  // namespace vorl::kfx
