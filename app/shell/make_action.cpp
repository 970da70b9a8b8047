/*
 * Builds actions with their caption and object name, and splits one hint text into a tool tip and
 * a status tip.
 */
#include "shell/make_action.h"

namespace vorl {

QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption, const char* Hint,
                    const QIcon& Icon) {
  auto* a = new QAction(Icon, QString::fromUtf8(Caption), Owner);
  a->setObjectName(QString::fromLatin1(Name));
  const QString h = QString::fromUtf8(Hint);
  const int bar = h.indexOf('|');
  // Example: the hint "Abrir|Abre una base" gives the tool tip "Abrir" and the status tip "Abre
  // una base"; an empty hint gives the caption without '&' and an empty status tip.
  a->setToolTip(h.isEmpty() ? QString::fromUtf8(Caption).remove('&') : bar < 0 ? h : h.left(bar));
  a->setStatusTip(bar < 0 ? h : h.mid(bar + 1));
  return a;
}

void SetMenuCaptions(std::initializer_list<std::pair<QAction*, const char*>> Captions) {
  for (const auto& [a, caption] : Captions) a->setText(QString::fromUtf8(caption));
}

}  // namespace vorl
