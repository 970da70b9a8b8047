#include "shell/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>

#include "shell/splash.h"
#include "shell/ui_services.h"

namespace vorl {
namespace {

// How often the windows are let paint and the dialog moves on.
constexpr int kRefreshMs = 40;
// The bar's scale: totals beyond an int are shown in thousandths.
constexpr int kBarSteps = 1000;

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

TProgressDialog::TProgressDialog(QWidget* Owner) : owner_(Owner) {}

TProgressDialog::~TProgressDialog() {
  delete dialog_.data();
  while (!steps_.empty()) End();
}

QProgressDialog* TProgressDialog::Dialog() const { return dialog_.data(); }

void TProgressDialog::Begin(const std::string& Name) {
  if (steps_.empty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    started_.start();
    // During the start-up sequence the splash names the step, at once.
    if (TSplash* splash = TSplash::Current(); splash && splash->isVisible()) {
      splash_ = splash;
      splashLine_ = splash->InfoText();
    }
  }
  steps_.push_back(QString::fromStdString(Name));
  done_ = 0;
  total_ = 0;
  refreshed_.invalidate();
  Refresh(true);
}

void TProgressDialog::Advance(std::int64_t Done, std::int64_t Total) { Advance(Done, Total, true); }

void TProgressDialog::AdvanceInStatement(std::int64_t Done, std::int64_t Total) { Advance(Done, Total, false); }

void TProgressDialog::Advance(std::int64_t Done, std::int64_t Total, bool EventsMayRun) {
  done_ = Done;
  total_ = Total;
  // Called very often: nothing to do between two refreshes.
  if (refreshed_.isValid() && refreshed_.elapsed() < std::min(kRefreshMs, showAfter_)) return;
  Refresh(EventsMayRun);
}

void TProgressDialog::End() {
  if (steps_.empty()) return;
  steps_.pop_back();
  done_ = 0;
  total_ = 0;
  if (!steps_.empty()) {
    refreshed_.invalidate();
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
}

void TProgressDialog::Refresh(bool EventsMayRun) {
  refreshed_.start();
  const std::int64_t done = std::clamp<std::int64_t>(done_, 0, std::max<std::int64_t>(total_, 0));
  if (splash_) {
    splash_->SetInfoLine(total_ > 0 ? QStringLiteral("%1 %2 %").arg(StepText()).arg(done * 100 / total_)
                                    : StepText());
    splash_->repaint();
  }
  // A short step runs as if nothing were shown: no event runs in its middle.
  if (started_.elapsed() < showAfter_) return;
  Show();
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
  if (EventsMayRun) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace vorl
