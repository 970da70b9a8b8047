#pragma once
// The room a line edit leaves for its text, as the line edit lays it out:
// inside the style's frame and the text margins, 2 pixels each side. A text
// shows whole when its width and the cursor's pixel fit in it.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vorl::testing {

inline int TextRoom(const QLineEdit& Box) {
  QStyleOptionFrame option;
  option.initFrom(&Box);
  option.lineWidth = Box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &Box);
  const QRect contents =
      Box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &Box).marginsRemoved(Box.textMargins());
  return contents.width() - 2 * 2;
}

inline bool ShowsWhole(const QLineEdit& Box, const QString& Text) {
  return QFontMetrics(Box.font()).horizontalAdvance(Text) + 1 <= TextRoom(Box);
}

}  // namespace vorl::testing
