#pragma once
// Tool bars that show their captions only while every captioned button fits:
// measured from the buttons themselves, so a larger font or a longer caption
// switches to pictures alone before a command drops into the "»" overflow.
#include <Qt>

class QToolBar;

namespace vorl {

// Captioned (beside or under the pictures) when all of Bar's buttons fit in
// Width pixels that way; pictures alone otherwise.
void FitToolBarCaptions(QToolBar& Bar, int Width, Qt::ToolButtonStyle Captioned);

}  // namespace vorl
