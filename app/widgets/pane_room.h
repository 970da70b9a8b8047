#pragma once
// A splitter of two panes shared by what each needs: one pane is shown
// whole while the other keeps its own need, and on a narrow screen the
// panes give up room in a set order instead of cutting what matters.
#include <functional>

class QSplitter;

namespace vorl {

// Whenever Split is shown or resized, pane Pane gets the width Need() asks
// for as long as the other pane keeps OtherNeed(); the other takes the rest.
// Where both do not fit, Pane keeps at least Share of the width, and never
// less than its own minimum. A width the user drags stays until the window
// is resized.
void ShareSplitByNeed(QSplitter& Split, int Pane, std::function<int()> Need, std::function<int()> OtherNeed,
                      double Share = 0);

}  // namespace vorl
