#include "shell/action_updater.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <algorithm>


namespace vorl {

TActionUpdater::TActionUpdater() = default;

TActionUpdater& TActionUpdater::Instance() {
  static TActionUpdater* updater = new TActionUpdater;  // lives as long as the program
  return *updater;
}

void TActionUpdater::Hook() {
  if (hooked_) return;
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  hooked_ = true;
  connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { UpdateAll(); });
}

void TActionUpdater::Add(QAction* Action, std::function<bool()> Rule) {
  entries_.push_back({Action, std::move(Rule)});
  Hook();
}

void TActionUpdater::UpdateAll() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const TEntry& e) { return e.Action.isNull(); }),
                 entries_.end());
  // A copy: a rule may add actions.
  const auto entries = entries_;
  for (const auto& e : entries) {
    if (!e.Action) continue;
    // A rule that fails leaves its action disabled; a box here would come
    // back at every idle moment.
    bool on = false;
    try {
      on = e.Rule();
    } catch (...) {
      on = false;
    }
    if (e.Action->isEnabled() != on) e.Action->setEnabled(on);
  }
}

}  // namespace vorl
