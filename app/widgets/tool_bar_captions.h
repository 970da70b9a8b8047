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

// Captioned (beside or under the pictures) while all of Bar's buttons fit
// its width that way, pictures alone otherwise; fitted now and whenever the
// bar is resized or shown again, so the captions come back as soon as they
// fit, also after the bar was laid out while hidden or narrow. While
// captioned, every button is at least CaptionedButton (the large buttons of
// the catalogue windows); with pictures alone each takes only the room its
// picture needs.
void KeepToolBarCaptionsFitted(QToolBar& Bar, Qt::ToolButtonStyle Captioned, QSize CaptionedButton = {});

// The same for bars stacked one above the other: captioned only while every
// one of them fits its width that way, so a window never shows one bar with
// captions and the next without.
void KeepToolBarsCaptionedTogether(std::initializer_list<QToolBar*> Bars, Qt::ToolButtonStyle Captioned);

}  // namespace vorl
