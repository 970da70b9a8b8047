#pragma once
// A splitter pane that keeps the width its contents cannot do without (the
// whole captions of a page control's tabs): when the window narrows, the
// other panes give up their room first, down to their own minimum.
#include <functional>

class QSplitter;

namespace vorl {

// Whenever Split is resized, pane Pane gets at least Need() pixels, taken
// from the other panes as far as they can give. A width the user drags
// stays until the window is resized.
void KeepPaneRoom(QSplitter& Split, int Pane, std::function<int()> Need);

}  // namespace vorl
