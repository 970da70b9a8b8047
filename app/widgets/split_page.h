#pragma once
// A tab page whose whole area is a side-by-side splitter: the formula
// window's two restriction grids, the mix window's items and contents.
#include <QIcon>
#include <QString>
#include <functional>

class QSplitter;
class QTabWidget;

namespace vorl {

// Adds the page to Pages and returns its splitter (object name "split");
// the panes added to it cannot be collapsed away.
QSplitter* AddSplitPage(QTabWidget* Pages, const QIcon& Icon, const QString& Title);

// Whenever Split is resized, its second pane gets the width SecondNeed()
// asks for, as long as the first keeps FirstNeed(); where both do not fit,
// the second keeps at least Share of the width and scrolls. A pane the user
// drags keeps its width until the window is resized again.
void ShareSplitByNeed(QSplitter* Split, std::function<int()> FirstNeed, std::function<int()> SecondNeed,
                      double Share);

}  // namespace vorl
