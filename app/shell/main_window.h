#pragma once
// The main window: a multiple-document frame that holds every other window
// as a child, shows the open database's file name and answers the
// WM_MAIN_CMD requests of the database module and the child windows.
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "kfx_host.h"
#include "shell/progress_dialog.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vorl {

class Tdm;
class TMdiForm;

// WM_MAIN_CMD requests (wParam).
inline constexpr int kMainCmdConnected = 1;
inline constexpr int kMainCmdMixWindow = 2;
inline constexpr int kMainCmdRefreshGroups = 3;
inline constexpr int kMainCmdFormulaWindow = 4;
inline constexpr int kMainCmdSplash = 5;
inline constexpr int kMainCmdGroupsWindow = 7;
inline constexpr int kMainCmdSecondInstance = 8;
inline constexpr int kMainCmdReadOnlyFile = 14;

class TfMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfMain(Tdm& Actions, QWidget* Parent = nullptr);
  ~TfMain() override;

  QMdiArea* MdiArea() const { return mdi_; }
  // Puts `Form` in a new child window (deleted when closed) and shows it.
  QMdiSubWindow* AddChild(QWidget* Form);
  // The form of the active child window, or nullptr.
  QWidget* ActiveChild() const;
  void CloseActiveChild();
  // Closes every child window, last to first, each with its own closing
  // rules; stops and returns false at the first one that stays open.
  bool CloseChildWindows();
  // Status panel 1: the open database's full file name, or nothing.
  void ShowDatabaseName();
  // Status panel 0: a note for the user (widening the panel to fit it, as
  // far as panel 1 leaves room), or the program's name and version again
  // when `Text` is empty. The note's text can be selected and copied.
  void ShowNote(const QString& Text);
  QString StatusText(int Panel) const;
  // The splash (WM_MAIN_CMD 5).
  void ShowSplash();
  // Whether the splash is on screen (tests).
  QWidget* Splash() const { return splash_; }

  // The bridge through which the database module reaches this window.
  TKFXHost& Host() { return *host_; }
  // Where the database module's long operations show how far they are.
  TProgressDialog& Progress() { return *progress_; }

protected:
  void customEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void BuildMenus();
  void RecibeMensajes(qintptr WParam, qintptr LParam);
  void OnSubWindowActivated(QMdiSubWindow* Sub);

  Tdm& dm_;
  QMdiArea* mdi_;
  QLabel* panel0_;
  QLabel* panel1_;
  QMenu* windowMenu_ = nullptr;
  QPointer<QMenu> mergedMenu_;
  QPointer<QAction> mergedAction_;
  QPointer<TMdiForm> activeForm_;  // the child last told it is the active one
  QPointer<QWidget> splash_;
  bool shownOnce_ = false;
  std::unique_ptr<TKFXHost> host_;
  std::unique_ptr<TProgressDialog> progress_;
};

extern TfMain* fMain;

}  // namespace vorl
