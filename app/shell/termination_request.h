#pragma once
// A request from outside to end the program (SIGTERM at logout, SIGINT):
// open message boxes and dialogs close as if the user pressed Escape, each
// returning to the code that opened it, and once no box is open the main
// window closes the normal way (child windows run their closing rules, the
// database closes) and the application quits. Until the program has ended,
// a box that still opens (a request that was on its way) closes the same way.
// A box that a window opens while it closes (its save failed) stays for the
// user to read; when a window refuses to close, the user is told that the
// program did not end. Made before this copy takes the single-instance lock,
// so a signal never finds the program unprepared; one exists at a time.
#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace vorl {

class TTerminationRequest : public QObject {
  Q_OBJECT
public:
  explicit TTerminationRequest(QObject* Parent = nullptr);
  // Gives the signals back to their former handlers.
  ~TTerminationRequest() override;

  // What ends the program; false when it refuses (a window stays open), and
  // the program goes on. A request that comes before it is set waits.
  void SetCloser(std::function<bool()> Close) { closer_ = std::move(Close); }
  // A request waits for boxes to close, or the program is ending.
  bool Waiting() const { return state_ == TState::Waiting; }
  bool Ending() const { return state_ == TState::Ending; }

private:
  void OnSignal();
  // Closes what stands in the way; closes the program once nothing does.
  void Step();

  QSocketNotifier* notifier_ = nullptr;
  QTimer steps_;
  std::function<bool()> closer_;
  bool closing_ = false;  // the closer runs: its boxes are the windows' own
  enum class TState { Idle, Waiting, Ending } state_ = TState::Idle;
};

}  // namespace vorl
