#pragma once
// The start-up sequence behind a borderless splash window: reading the
// settings file and opening the start database one step at a time, with a
// status line naming each step and a red error line for what went wrong.
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace vorl {

// WM_SPLASH_CMD requests (wParam).
inline constexpr int kSplashCmdRun = 5;
inline constexpr int kSplashCmdFree = 12;

class TSplash : public QWidget {
  Q_OBJECT
public:
  explicit TSplash(QWidget* Owner = nullptr);
  ~TSplash() override;

  // The splash of the running start-up, or none.
  static TSplash* Current();

  void ShowAndWait(const QString& Msg, int Time);
  void ErrorAndWait(const QString& Msg);
  QString InfoText() const;
  // The status line, as a long step of the sequence names itself on it.
  void SetInfoLine(const QString& Msg) { lblInfo_->setText(Msg); }
  QString ErrorText() const;

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void customEvent(QEvent* e) override;

private:
  void RecibeMensajes(qintptr WParam);
  void RunSequence();
  void SetErrorLine(const QString& Msg);

  QLabel* picture_;
  QLabel* lblInfo_;
  QLabel* lblErr_;
  bool started_ = false;
  bool ending_ = false;
  friend class TSplashAside;
};

// Keeps the always-on-top splash off a dialog that opens while it shows: the
// splash hides while the dialog is open and comes back afterwards, unless the
// start-up sequence has ended meanwhile.
class TSplashAside {
public:
  TSplashAside();
  ~TSplashAside();
  TSplashAside(const TSplashAside&) = delete;
  TSplashAside& operator=(const TSplashAside&) = delete;

private:
  QPointer<TSplash> splash_;
};

}  // namespace vorl
