#include "widgets/tool_bar_captions.h"

#include <QEvent>
#include <QToolBar>

namespace vorl {

namespace {

void ShowCaptions(QToolBar& Bar, Qt::ToolButtonStyle Style, QSize CaptionedButton) {
  Bar.setToolButtonStyle(Style);
  if (CaptionedButton.isEmpty()) return;
  const QString sheet = Style == Qt::ToolButtonIconOnly
                            ? QString()
                            : QString("QToolButton { min-width: %1px; min-height: %2px; }")
                                  .arg(CaptionedButton.width())
                                  .arg(CaptionedButton.height());
  // A new style sheet polishes every button again: only when it changes.
  if (Bar.styleSheet() != sheet) Bar.setStyleSheet(sheet);
}

}  // namespace

void FitToolBarCaptions(QToolBar& Bar, int Width, Qt::ToolButtonStyle Captioned, QSize CaptionedButton) {
  // Measured with the captions whatever the bar shows now; the bar's size
  // hint holds every button, none in the overflow.
  ShowCaptions(Bar, Captioned, CaptionedButton);
  if (Bar.sizeHint().width() > Width) ShowCaptions(Bar, Qt::ToolButtonIconOnly, CaptionedButton);
}

namespace {

class TCaptionFitter : public QObject {
public:
  TCaptionFitter(QToolBar& Bar, Qt::ToolButtonStyle Captioned, QSize CaptionedButton)
      : QObject(&Bar), bar_(Bar), captioned_(Captioned), button_(CaptionedButton) {}

  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (Watched == &bar_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
      FitToolBarCaptions(bar_, bar_.width(), captioned_, button_);
    return false;
  }

private:
  QToolBar& bar_;
  Qt::ToolButtonStyle captioned_;
  QSize button_;
};

}  // namespace

void KeepToolBarCaptionsFitted(QToolBar& Bar, Qt::ToolButtonStyle Captioned, QSize CaptionedButton) {
  Bar.installEventFilter(new TCaptionFitter(Bar, Captioned, CaptionedButton));
  FitToolBarCaptions(Bar, Bar.width(), Captioned, CaptionedButton);
}

}  // namespace vorl
