#pragma once
// What a cell looks like: font, fill, number format and alignment. Workbooks
// keep one copy of each distinct format and cells refer to it by number.
#include <compare>
#include <cstdint>
#include <string>

namespace vorl::reports {

// Alignment constants of the spreadsheet object model.
enum class HAlign : int { General = 1, Left = -4131, Center = -4108, Right = -4152 };
enum class VAlign : int { Top = -4160, Center = -4108, Bottom = -4107 };

inline constexpr const char* DefaultFontName = "Calibri";
inline constexpr int DefaultFontTwips = 220;  // 11 points, in 1/20 point
inline constexpr const char* GeneralFormat = "General";

struct FontSpec {
  std::string name = DefaultFontName;
  int heightTwips = DefaultFontTwips;
  bool bold = false;
  int colorIndex = 0;  // palette index 1..56; 0 is the automatic colour
  auto operator<=>(const FontSpec&) const = default;
};

struct CellFormat {
  FontSpec font;
  int fillIndex = 0;  // solid fill with palette index 1..56; 0 is no fill
  std::string numberFormat = GeneralFormat;
  HAlign horizontal = HAlign::General;
  VAlign vertical = VAlign::Bottom;
  bool wrap = false;
  auto operator<=>(const CellFormat&) const = default;
};

}  // namespace vorl::reports
