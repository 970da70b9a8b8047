#include "wrapped_text.h"

#include <cmath>

namespace vorl::reports {
namespace {

// Calibri's advance widths of the printable ASCII characters (space to '~'),
// in 1/2048 em.
constexpr int kAsciiWidths[95] = {
    463,  548,  667,  1020, 1038, 1463, 1402, 362,  621,  621,  1020, 1020, 511,  627,  517,  791,  1038, 1038, 1038,
    1038, 1038, 1038, 1038, 1038, 1038, 1038, 548,  548,  1020, 1020, 1020, 949,  1831, 1185, 1114, 1092, 1260, 1000,
    941,  1292, 1276, 516,  653,  1064, 861,  1751, 1322, 1356, 1058, 1378, 1112, 941,  998,  1314, 1162, 1822, 1063,
    998,  959,  628,  791,  628,  1020, 1020, 596,  981,  1076, 866,  1076, 1019, 625,  964,  1076, 470,  490,  931,
    470,  1636, 1076, 1080, 1076, 1076, 714,  801,  686,  1076, 925,  1464, 887,  927,  809,  644,  941,  644,  1020};
constexpr double kDigitWidth = 1038;
// Bold letters run a few percent wider; digits keep their width.
constexpr double kBoldFactor = 1.04;

// Next code point of UTF-8 text; invalid bytes count as one character each.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto b = static_cast<unsigned char>(text[i++]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
  for (; extra > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; --extra)
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

double CharWidth(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return kAsciiWidths[c - 0x20];
  // Accented letters and the rest: a wide lower-case letter, so that a
  // guess errs towards one line more.
  return 1080;
}

}  // namespace

double TextWidthInDigits(std::string_view text, const FontSpec& font) {
  double units = 0;
  for (std::size_t i = 0; i < text.size();) units += CharWidth(NextCodePoint(text, i));
  const double points = font.heightTwips / 20.0;
  const double defaultPoints = DefaultFontTwips / 20.0;
  return units / kDigitWidth * points / defaultPoints * (font.bold ? kBoldFactor : 1.0);
}

int WrappedLineCount(std::string_view text, const FontSpec& font, double columnChars) {
  if (columnChars <= 0) return 1;
  const double space = TextWidthInDigits(" ", font);
  int lines = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);
    // Words fill a line while they fit; a word wider than the cell takes
    // as many lines as its width asks.
    ++lines;
    double used = -1;  // no word on the line yet
    for (std::size_t w = 0; w < paragraph.size();) {
      const std::size_t blank = paragraph.find(' ', w);
      const std::size_t wordEnd = blank == std::string_view::npos ? paragraph.size() : blank;
      const double width = TextWidthInDigits(paragraph.substr(w, wordEnd - w), font);
      if (wordEnd > w) {
        if (used >= 0 && used + space + width > columnChars) {
          ++lines;
          used = -1;
        }
        if (used < 0 && width > columnChars) {
          const int more = static_cast<int>(std::ceil(width / columnChars)) - 1;
          lines += more;
          used = width - more * columnChars;
        } else {
          used = used < 0 ? width : used + space + width;
        }
      } else if (used >= 0) {
        used += space;  // blanks in a row keep their room
      }
      w = wordEnd + 1;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace vorl::reports
