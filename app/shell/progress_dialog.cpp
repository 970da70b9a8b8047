#include "shell/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <algorithm>
#include <memory>

#include "shell/splash.h"
#include "shell/ui_services.h"

namespace vorl {
namespace {

// How often the windows are let paint and the dialog moves on.
constexpr int kRefreshMs = 40;
// The bar's scale: totals beyond an int are shown in thousandths.
constexpr int kBarSteps = 1000;
// How long a new dialog is waited for to be on the screen, at most.
constexpr int kShowWaitMs = 250;

// A progress dialog nobody closes: no cancel button, and neither Escape nor
// the window's close box takes it away before its step ends. Its bar is
// moved directly: the dialog's own setValue lets every pending event run.
class TStepDialog : public QProgressDialog {
public:
  explicit TStepDialog(QWidget* Owner) : QProgressDialog(Owner), bar_(new QProgressBar(this)) {
    setObjectName("ProgressDialog");
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setBar(bar_);
    setCancelButton(nullptr);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(360);
  }
  QProgressBar* Bar() const { return bar_; }
  // Escape and the like.
  void reject() override {}

protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }

private:
  QProgressBar* bar_;
};

}  // namespace

TProgressDialog::TProgressDialog(QWidget* Owner) : owner_(Owner) {
  auto timer = std::make_shared<QElapsedTimer>();
  timer->start();
  clock_ = [timer] { return timer->elapsed(); };
}

bool TProgressDialog::Passed(const std::optional<qint64>& Since, int Ms) const {
  return !Since || clock_() - *Since >= Ms;
}

TProgressDialog::~TProgressDialog() {
  delete dialog_.data();
  while (!steps_.empty()) End();
}

QProgressDialog* TProgressDialog::Dialog() const { return dialog_.data(); }

void TProgressDialog::Begin(const std::string& Name) {
  if (steps_.empty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    started_ = clock_();
    // What closed just before (a question, the windows of a file) leaves the
    // main window at once, without letting any event run.
    if (owner_ && owner_->isVisible()) owner_->repaint();
    // During the start-up sequence the splash names the step, at once.
    if (TSplash* splash = TSplash::Current(); splash && splash->isVisible()) {
      splash_ = splash;
      splashLine_ = splash->InfoText();
    }
  }
  steps_.push_back(QString::fromStdString(Name));
  done_ = 0;
  total_ = 0;
  refreshed_.reset();
  eventsRan_.reset();
  Refresh(true);
}

void TProgressDialog::Advance(std::int64_t Done, std::int64_t Total) { Advance(Done, Total, true); }

void TProgressDialog::AdvanceInStatement(std::int64_t Done, std::int64_t Total) { Advance(Done, Total, false); }

void TProgressDialog::Advance(std::int64_t Done, std::int64_t Total, bool EventsMayRun) {
  done_ = Done;
  total_ = Total;
  // Called very often: nothing to do between two refreshes. Events are let
  // run at the first chance after their time, however often the step was
  // shown meanwhile from inside statements.
  const int every = std::min(kRefreshMs, showAfter_);
  if (EventsMayRun && Passed(eventsRan_, every)) Refresh(true);
  else if (Passed(refreshed_, every)) Refresh(false);
}

void TProgressDialog::End() {
  if (steps_.empty()) return;
  steps_.pop_back();
  done_ = 0;
  total_ = 0;
  if (!steps_.empty()) {
    refreshed_.reset();
    eventsRan_.reset();
    Refresh(true);
    return;
  }
  delete dialog_.data();
  if (splash_) splash_->SetInfoLine(splashLine_);
  splash_.clear();
  QApplication::restoreOverrideCursor();
}

QString TProgressDialog::StepText() const { return steps_.empty() ? QString() : steps_.back(); }

void TProgressDialog::Show() {
  if (dialog_ || !owner_ || splash_) return;
  dialog_ = new TStepDialog(owner_);
  dialog_->setLabelText(StepText());
  dialog_->show();
  // A window paints only once the window system has shown it; inside the
  // statements that follow it could not learn that it has.
  QElapsedTimer waited;
  waited.start();
  while (dialog_ && !dialog_->testAttribute(Qt::WA_Mapped) && waited.elapsed() < kShowWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(2);
  }
}

void TProgressDialog::Refresh(bool EventsMayRun) {
  refreshed_ = clock_();
  const std::int64_t done = std::clamp<std::int64_t>(done_, 0, std::max<std::int64_t>(total_, 0));
  if (splash_) {
    splash_->SetInfoLine(total_ > 0 ? QStringLiteral("%1 %2 %").arg(StepText()).arg(done * 100 / total_)
                                    : StepText());
    splash_->repaint();
  }
  // A short step runs as if nothing were shown: no event runs in its middle
  // (and the next refresh waits its turn all the same).
  if (!Passed(started_, showAfter_)) {
    if (EventsMayRun) eventsRan_ = clock_();
    return;
  }
  // Shown between statements, where it can be let paint.
  if (EventsMayRun) Show();
  if (auto* dialog = static_cast<TStepDialog*>(dialog_.data())) {
    dialog->setLabelText(StepText());
    QProgressBar* bar = dialog->Bar();
    if (total_ > 0) {
      bar->setRange(0, kBarSteps);
      bar->setValue(static_cast<int>(done * kBarSteps / total_));
    } else {
      bar->setRange(0, 0);  // moves without saying how far
    }
    dialog->repaint();
  }
  // Paint, and let the timers run; what the user types or clicks waits.
  // Inside a statement nothing may run that could use the database.
  if (EventsMayRun) {
    eventsRan_ = clock_();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace vorl
