#pragma once
// Tool bars that show their captions only while every captioned button fits:
// measured from the buttons themselves, so a larger font, a scaled screen or
// a longer caption switches to pictures alone before a command drops into
// the "»" overflow or a caption is cut.
#include <QSize>
#include <Qt>
#include <initializer_list>

class QToolBar;

namespace vorl {

// Captioned (beside or under the pictures) when all of Bar's buttons fit in
// Width pixels that way; pictures alone otherwise. While captioned, every
// button is at least CaptionedButton (the large buttons of the catalogue
// windows); with pictures alone each takes only the room its picture needs.
void FitToolBarCaptions(QToolBar& Bar, int Width, Qt::ToolButtonStyle Captioned, QSize CaptionedButton = {});

// Fits Bar to its own width now and whenever it is resized or shown again,
// so the captions come back as soon as they fit, also after the bar was laid
// out while hidden or narrow.
void KeepToolBarCaptionsFitted(QToolBar& Bar, Qt::ToolButtonStyle Captioned, QSize CaptionedButton = {});

// The same for bars stacked one above the other: captioned only while every
// one of them fits its width that way, so a window never shows one bar with
// captions and the next without.
void KeepToolBarsCaptionedTogether(std::initializer_list<QToolBar*> Bars, Qt::ToolButtonStyle Captioned);

}  // namespace vorl
