#pragma once
// The start-up sequence behind a borderless splash window: reading the
// settings file and opening the start database one step at a time, with a
// status line naming each step and a red error line for what went wrong.
#include <QWidget>

class QLabel;

namespace vorl {

// WM_SPLASH_CMD requests (wParam).
inline constexpr int kSplashCmdRun = 5;
inline constexpr int kSplashCmdFree = 12;

class TSplash : public QWidget {
  Q_OBJECT
public:
  explicit TSplash(QWidget* Owner = nullptr);

  void ShowAndWait(const QString& Msg, int Time);
  void ErrorAndWait(const QString& Msg);
  QString InfoText() const;
  QString ErrorText() const;

protected:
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
};

}  // namespace vorl
