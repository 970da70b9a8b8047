#include "widgets/tool_bar_captions.h"

#include <QEvent>
#include <QToolBar>

namespace vorl {

void FitToolBarCaptions(QToolBar& Bar, int Width, Qt::ToolButtonStyle Captioned) {
  // Measured with the captions whatever the bar shows now; the bar's size
  // hint holds every button, none in the overflow.
  Bar.setToolButtonStyle(Captioned);
  if (Bar.sizeHint().width() > Width) Bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

namespace {

class TCaptionFitter : public QObject {
public:
  TCaptionFitter(QToolBar& Bar, Qt::ToolButtonStyle Captioned) : QObject(&Bar), bar_(Bar), captioned_(Captioned) {}

  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (Watched == &bar_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
      FitToolBarCaptions(bar_, bar_.width(), captioned_);
    return false;
  }

private:
  QToolBar& bar_;
  Qt::ToolButtonStyle captioned_;
};

}  // namespace

void KeepToolBarCaptionsFitted(QToolBar& Bar, Qt::ToolButtonStyle Captioned) {
  Bar.installEventFilter(new TCaptionFitter(Bar, Captioned));
  FitToolBarCaptions(Bar, Bar.width(), Captioned);
}

}  // namespace vorl
