#pragma once
// Enables and disables actions by their rules whenever the event loop goes
// idle, and on demand (after a database was opened or closed).
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;

namespace vorl {

class TActionUpdater : public QObject {
  Q_OBJECT
public:
  static TActionUpdater& Instance();

  // The action is enabled exactly when `Rule` returns true.
  void Add(QAction* Action, std::function<bool()> Rule);
  // Recomputes every rule now.
  void UpdateAll();

private:
  TActionUpdater();
  struct TEntry {
    QPointer<QAction> Action;
    std::function<bool()> Rule;
  };
  std::vector<TEntry> entries_;
  bool hooked_ = false;
  void Hook();
};

}  // namespace vorl
