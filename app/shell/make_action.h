#pragma once
// Actions of the menus and tool bars.
#include <QAction>
#include <QIcon>
#include <initializer_list>
#include <utility>

namespace vorl {

// An action with its object name, caption and hint. A hint "Short|Long"
// gives the tool tip before the bar and the status line after it; without
// a hint the tool tip is the caption.
QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption, const char* Hint = "",
                    const QIcon& Icon = QIcon());

// Gives each action the caption its menu shows: the letter that the menu
// answers for it, where the tool bar's caption would take another's.
void SetMenuCaptions(std::initializer_list<std::pair<QAction*, const char*>> Captions);

}  // namespace vorl
