#pragma once
// How the program shows a long operation of the database module (opening a
// file, "Guardar como...", a calculation or a paste): the wait cursor at
// once; after about a second a dialog, modal to the main window, naming the
// step and how far it is; during the start-up sequence the splash's status
// line names the step instead. Windows keep painting meanwhile: between two
// statements events are let run every few hundredths of a second, all but
// the user's input, which waits until the operation ends; inside a statement
// only the dialog or the splash repaints, since nothing may then use the
// database. There is no cancel button: an operation stopped half way could
// leave a file half open or a paste half written.
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "progress.h"

class QProgressDialog;
class QWidget;

namespace vorl {

class TSplash;

class TProgressDialog : public db::TProgress {
public:
  explicit TProgressDialog(QWidget* Owner);
  ~TProgressDialog() override;
  TProgressDialog(const TProgressDialog&) = delete;
  TProgressDialog& operator=(const TProgressDialog&) = delete;

  // How long a step runs before its dialog shows, in milliseconds; with 0
  // (tests) it shows at once and follows every word of how far it is.
  void SetShowAfter(int Ms) { showAfter_ = Ms; }
  // The clock the delays are measured by, in milliseconds (tests set it).
  using TClock = std::function<qint64()>;
  void SetClock(TClock Clock) { clock_ = std::move(Clock); }

  void Begin(const std::string& Name) override;
  void Advance(std::int64_t Done, std::int64_t Total) override;
  void AdvanceInStatement(std::int64_t Done, std::int64_t Total) override;
  void End() override;

  // The dialog while it shows, else nullptr.
  QProgressDialog* Dialog() const;

private:
  void Advance(std::int64_t Done, std::int64_t Total, bool EventsMayRun);
  void Show();
  // Shows the step as it is now; with `EventsMayRun`, lets the windows paint.
  void Refresh(bool EventsMayRun);
  QString StepText() const;

  QPointer<QWidget> owner_;
  int showAfter_ = 1000;
  std::vector<QString> steps_;  // the steps under way, innermost last
  std::int64_t done_ = 0;
  std::int64_t total_ = 0;
  // Whether `Ms` have passed since `Since` (a time of clock_; none: yes).
  bool Passed(const std::optional<qint64>& Since, int Ms) const;

  TClock clock_;
  qint64 started_ = 0;
  std::optional<qint64> refreshed_;  // the step last shown
  std::optional<qint64> eventsRan_;  // events last let run
  QPointer<QProgressDialog> dialog_;
  // The splash whose status line names the step, and its line before.
  QPointer<TSplash> splash_;
  QString splashLine_;
};

}  // namespace vorl
