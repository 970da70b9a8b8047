#pragma once
// A tab page whose whole area is a side-by-side splitter: the formula
// window's two restriction grids, the mix window's items and contents.
#include <QIcon>
#include <QString>

class QSplitter;
class QTabWidget;

namespace vorl {

// Adds the page to Pages and returns its splitter (object name "split");
// the panes added to it cannot be collapsed away.
QSplitter* AddSplitPage(QTabWidget* Pages, const QIcon& Icon, const QString& Title);

}  // namespace vorl
