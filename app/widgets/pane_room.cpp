#include "widgets/pane_room.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace vorl {

namespace {

class TSplitByNeed : public QObject {
public:
  TSplitByNeed(QSplitter& Split, int Pane, std::function<int()> Need, std::function<int()> OtherNeed, double Share)
      : QObject(&Split), split_(Split), pane_(Pane), need_(std::move(Need)), other_(std::move(OtherNeed)),
        share_(Share) {}

  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (Watched != &split_) return false;
    // After the splitter has shared out its new width by its own rules.
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
      QMetaObject::invokeMethod(this, [this] { Share(); }, Qt::QueuedConnection);
    // A pane's contents changed (a longer name in a list): shared again only
    // when a need did change, so that a width the user dragged stays.
    else if (e->type() == QEvent::LayoutRequest)
      QMetaObject::invokeMethod(
          this, [this] { if (need_() != lastNeed_ || other_() != lastOther_) Share(); }, Qt::QueuedConnection);
    return false;
  }

  void Share() {
    if (split_.count() != 2 || pane_ < 0 || pane_ > 1) return;
    const int total = split_.width() - split_.handleWidth();
    if (total <= 0) return;
    lastNeed_ = need_();
    lastOther_ = other_();
    const int least = std::max(static_cast<int>(total * share_), split_.widget(pane_)->minimumSizeHint().width());
    const int width = std::clamp(std::min(lastNeed_, total - lastOther_), std::min(least, total), total);
    QList<int> sizes{total - width, total - width};
    sizes[pane_] = width;
    if (sizes != split_.sizes()) split_.setSizes(sizes);
  }

private:
  QSplitter& split_;
  int pane_;
  std::function<int()> need_;
  std::function<int()> other_;
  double share_;
  int lastNeed_ = -1;
  int lastOther_ = -1;
};

}  // namespace

void ShareSplitByNeed(QSplitter& Split, int Pane, std::function<int()> Need, std::function<int()> OtherNeed,
                      double Share) {
  auto* sharer = new TSplitByNeed(Split, Pane, std::move(Need), std::move(OtherNeed), Share);
  Split.installEventFilter(sharer);
  sharer->Share();
}

}  // namespace vorl
