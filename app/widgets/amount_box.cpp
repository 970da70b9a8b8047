#include "widgets/amount_box.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <limits>

#include "widgets/amount_keys.h"
#include "widgets/amount_text.h"

namespace vorl {

QString WidestAmountText(const QFontMetrics& Metrics, int Decimals) {
  QString text = GroupedAmountText(Currency::FromRaw(std::numeric_limits<std::int64_t>::min()), Decimals);
  // In a font whose digits differ in width, any amount of as many digits fits.
  QChar widest = u'0';
  for (char16_t d = u'1'; d <= u'9'; ++d)
    if (Metrics.horizontalAdvance(QChar(d)) > Metrics.horizontalAdvance(widest)) widest = QChar(d);
  for (QChar& c : text)
    if (c.isDigit()) c = widest;
  return text;
}

TAmountBox::TAmountBox(int Decimals, QWidget* Parent) : QLineEdit(Parent), decimals_(Decimals) {
  setAlignment(Qt::AlignRight);
  UseAmountKeys(this);
  FitWidestAmount();
}

void TAmountBox::changeEvent(QEvent* e) {
  QLineEdit::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) FitWidestAmount();
}

void TAmountBox::FitWidestAmount() {
  const QFontMetrics fm(font());
  // The text, the cursor's pixel, the 2 pixels the box keeps each side of
  // its text, its text margins; then the frame the style draws around them.
  const QMargins margins = textMargins();
  const int text = fm.horizontalAdvance(WidestAmountText(fm, decimals_)) + 1 + 2 * 2 + margins.left() + margins.right();
  QStyleOptionFrame option;
  option.initFrom(this);
  option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  setFixedWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, fm.height()), this).width());
}

}  // namespace vorl
