#include "widgets/tool_bar_captions.h"

#include <QEvent>
#include <QPointer>
#include <QToolBar>
#include <vector>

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

// Watches its bars and fits them together whenever one of them is resized
// or shown again.
class TCaptionFitter : public QObject {
public:
  TCaptionFitter(std::vector<QPointer<QToolBar>> Bars, Qt::ToolButtonStyle Captioned, QSize CaptionedButton)
      : QObject(Bars.front()), bars_(std::move(Bars)), captioned_(Captioned), button_(CaptionedButton) {
    for (QToolBar* b : bars_) b->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) Fit();
    return false;
  }

  // Measured with the captions whatever the bars show now; a bar's size
  // hint holds every button, none in the overflow.
  void Fit() {
    bool fit = true;
    for (QToolBar* b : bars_) {
      if (!b) continue;
      ShowCaptions(*b, captioned_, button_);
      fit = fit && b->sizeHint().width() <= b->width();
    }
    if (fit) return;
    for (QToolBar* b : bars_)
      if (b) ShowCaptions(*b, Qt::ToolButtonIconOnly, button_);
  }

private:
  std::vector<QPointer<QToolBar>> bars_;
  Qt::ToolButtonStyle captioned_;
  QSize button_;
};

}  // namespace

void KeepToolBarCaptionsFitted(QToolBar& Bar, Qt::ToolButtonStyle Captioned, QSize CaptionedButton) {
  (new TCaptionFitter({&Bar}, Captioned, CaptionedButton))->Fit();
}

void KeepToolBarsCaptionedTogether(std::initializer_list<QToolBar*> Bars, Qt::ToolButtonStyle Captioned) {
  if (Bars.size() == 0) return;
  (new TCaptionFitter(std::vector<QPointer<QToolBar>>(Bars.begin(), Bars.end()), Captioned, {}))->Fit();
}

}  // namespace vorl
