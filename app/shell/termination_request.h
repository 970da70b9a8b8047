#pragma once
// A request from outside to end the program (SIGTERM at logout, SIGINT):
// open message boxes and dialogs close as if the user pressed Escape, each
// returning to the code that opened it, and once no box is open the main
// window closes the normal way (child windows run their closing rules, the
// database closes).
// Made before this copy takes the single-instance lock, so a signal never
// finds the program unprepared; one exists at a time.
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
  bool Pending() const { return pending_; }

private:
  void OnSignal();
  // Closes what stands in the way; closes the program once nothing does.
  void Step();

  QSocketNotifier* notifier_ = nullptr;
  QTimer steps_;
  std::function<bool()> closer_;
  bool pending_ = false;
};

}  // namespace vorl
