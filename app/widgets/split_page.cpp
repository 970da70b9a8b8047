#include "widgets/split_page.h"

#include <QSplitter>
#include <QTabWidget>
#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace vorl {

QSplitter* AddSplitPage(QTabWidget* Pages, const QIcon& Icon, const QString& Title) {
  auto* page = new QWidget(Pages);
  Pages->addTab(page, Icon, Title);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* split = new QSplitter(Qt::Horizontal, page);
  split->setObjectName("split");
  split->setChildrenCollapsible(false);
  layout->addWidget(split);
  return split;
}

namespace {

class TSplitByNeed : public QObject {
public:
  TSplitByNeed(QSplitter* Split, std::function<int()> First, std::function<int()> Second, double Share)
      : QObject(Split), split_(Split), first_(std::move(First)), second_(std::move(Second)), share_(Share) {}

  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (Watched == split_ && e->type() == QEvent::Resize && split_->count() == 2) Share();
    return false;
  }

private:
  void Share() {
    const int total = split_->width() - split_->handleWidth();
    if (total <= 0) return;
    const int least = static_cast<int>(total * share_);
    const int second = std::clamp(std::min(second_(), total - first_()), least, total);
    split_->setSizes({total - second, second});
  }

  QSplitter* split_;
  std::function<int()> first_;
  std::function<int()> second_;
  double share_;
};

}  // namespace

void ShareSplitByNeed(QSplitter* Split, std::function<int()> FirstNeed, std::function<int()> SecondNeed,
                      double Share) {
  Split->installEventFilter(new TSplitByNeed(Split, std::move(FirstNeed), std::move(SecondNeed), Share));
}

}  // namespace vorl
