#pragma once
// How a name reads on screen, to tell names apart as a user does: Unicode's
// confusable skeleton (ICU's spoof checker) of the name without the
// characters that show as nothing (kfx::ShowsAsNothing). "Trigo", "Тrigo"
// with a Cyrillic Т and "Trigo" followed by a variation selector, a Hangul
// filler or a blank Braille pattern have one
// skeleton; so have "Calcio" and "CaIcio", "maíz" and "rnaíz". Letter case
// is kept: "soya" and "Soya" read as two names.
#include <string>
#include <string_view>

namespace vorl::kfx {

// The skeleton of a UTF-8 text, as UTF-8 (bytes that are no UTF-8 read as
// U+FFFD). Two names read alike when their skeletons are equal.
std::string NameSkeleton(std::string_view Text);

}  // namespace vorl::kfx
