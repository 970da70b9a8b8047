#include "widgets/pane_room.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace vorl {

namespace {

class TPaneRoom : public QObject {
public:
  TPaneRoom(QSplitter& Split, int Pane, std::function<int()> Need)
      : QObject(&Split), split_(Split), pane_(Pane), need_(std::move(Need)) {}

  bool eventFilter(QObject* Watched, QEvent* e) override {
    // After the splitter has shared out its new width by its own rules.
    if (Watched == &split_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
      QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
    return false;
  }

  void Fit() {
    QList<int> sizes = split_.sizes();
    if (pane_ < 0 || pane_ >= sizes.size()) return;
    int missing = need_() - sizes[pane_];
    for (int i = 0; i < sizes.size() && missing > 0; ++i) {
      if (i == pane_) continue;
      const int give = std::clamp(sizes[i] - split_.widget(i)->minimumSizeHint().width(), 0, missing);
      sizes[i] -= give;
      sizes[pane_] += give;
      missing -= give;
    }
    if (sizes != split_.sizes()) split_.setSizes(sizes);
  }

private:
  QSplitter& split_;
  int pane_;
  std::function<int()> need_;
};

}  // namespace

void KeepPaneRoom(QSplitter& Split, int Pane, std::function<int()> Need) {
  auto* room = new TPaneRoom(Split, Pane, std::move(Need));
  Split.installEventFilter(room);
  room->Fit();
}

}  // namespace vorl
