#pragma once
// Actions of the menus and tool bars.
#include <QAction>
#include <QIcon>

namespace vorl {

// An action with its object name, caption and hint. A hint "Short|Long"
// gives the tool tip before the bar and the status line after it; without
// a hint the tool tip is the caption.
QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption, const char* Hint = "",
                    const QIcon& Icon = QIcon());

}  // namespace vorl
