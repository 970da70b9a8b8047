#include "name_skeleton.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "name_limits.h"

namespace vorl::kfx {

namespace {

struct TCloseChecker {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// One checker for the program's life: its skeletons only read its data.
const USpoofChecker& Checker() {
  static const std::unique_ptr<USpoofChecker, TCloseChecker> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<USpoofChecker, TCloseChecker> opened(uspoof_open(&status));
    if (U_FAILURE(status) || !opened)
      throw std::runtime_error(std::string("No se pudo abrir la tabla de caracteres parecidos de ICU: ") +
                               u_errorName(status));
    return opened;
  }();
  return *checker;
}

}  // namespace

std::string NameSkeleton(std::string_view Text) {
  // Longer texts than an int can index are no names; the schema refuses them.
  if (Text.empty() || Text.size() > static_cast<std::size_t>(INT_MAX / 2)) return std::string(Text);
  // UTF-16 without the characters that show as nothing (variation
  // selectors, fillers, joiners, the blank Braille pattern...).
  std::vector<UChar> text;
  text.reserve(Text.size());
  AnyCharacter(Text, [&](char32_t ch) {
    const auto c = static_cast<UChar32>(ch);
    if (ShowsAsNothing(c)) return false;
    if (U16_LENGTH(c) == 1) {
      text.push_back(static_cast<UChar>(c));
    } else {
      text.push_back(U16_LEAD(c));
      text.push_back(U16_TRAIL(c));
    }
    return false;
  });
  // The skeleton is rarely much longer than the text ("m" gives "rn").
  std::vector<UChar> skeleton(text.size() * 2 + 8);
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t n = uspoof_getSkeleton(&Checker(), 0, text.data(), static_cast<std::int32_t>(text.size()),
                                              skeleton.data(), static_cast<std::int32_t>(skeleton.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      skeleton.resize(static_cast<std::size_t>(n));
      continue;
    }
    if (U_FAILURE(status)) throw std::runtime_error(std::string("Esqueleto de un nombre: ") + u_errorName(status));
    skeleton.resize(static_cast<std::size_t>(n));
    break;
  }
  if (skeleton.empty()) return {};
  std::string out(skeleton.size() * 3, '\0');
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t written = 0;
  u_strToUTF8(out.data(), static_cast<std::int32_t>(out.size()), &written, skeleton.data(),
              static_cast<std::int32_t>(skeleton.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("Esqueleto de un nombre: ") + u_errorName(status));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace vorl::kfx
