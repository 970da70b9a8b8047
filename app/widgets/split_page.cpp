/*
 * Builds a tab page whose only content is a horizontal splitter inside 2-pixel margins, and
 * returns that splitter so the caller adds the panes.
 */
#include "widgets/split_page.h"

#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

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

}  // namespace vorl
