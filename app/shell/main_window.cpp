/*
 * Builds the main frame: an MDI area that paints the program's mark while empty, a status bar with
 * a note panel and a database-name panel, and menus made of the action module's actions. The
 * database module reaches the window through TMainHost, whose requests arrive as posted
 * WM_MAIN_CMD events that customEvent passes, guarded, to RecibeMensajes. The first show posts the
 * splash request, so start-up goes on from the event loop. Closing asks each child to close,
 * newest first, then closes the database; a child that refuses keeps the frame open.
 */
#include "shell/main_window.h"
#include "shell/menu_bar_focus.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <algorithm>

#include "shell/action_module.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/guard.h"
#include "shell/mdi_form.h"
#include "shared_records.h"
#include "shell/splash.h"
#include "tdm_kfx.h"
#include "shell/ui_services.h"
#include "widgets/qt_text.h"

namespace vorl {

// The first main window made; the destructor clears it only while it still points here.
TfMain* fMain = nullptr;

namespace {

// Panel 0's smallest width; ShowNote only ever widens it beyond this.
constexpr int kPanel0Width = 350;

// The database module's side of the main window.
class TMainHost : public TKFXHost {
public:
  explicit TMainHost(TfMain& main) : main_(main) {}
  void CloseChildWindows() override { main_.CloseChildWindows(); }
  // Posted, not called, so the request runs later from the event loop through customEvent.
  void PostMainCmd(int wParam, long lParam) override { PostMsg(&main_, WM_MAIN_CMD, wParam, lParam); }
  void ShowInformation(const std::string& text) override {
    Ui().MessageDlg(QString::fromStdString(text), TMsgDlgType::Information, TMsgDlgButtons::Ok);
  }
  void ShowError(const std::string& text, const std::string& caption) override {
    Ui().MessageBox(QString::fromStdString(text), QString::fromStdString(caption), TMsgDlgType::Error,
                    TMsgDlgButtons::Ok);
  }

private:
  TfMain& main_;
};

// The empty frame shows the program's mark, faintly, in its middle.
class TMdiArea : public QMdiArea {
public:
  using QMdiArea::QMdiArea;

protected:
  void paintEvent(QPaintEvent* e) override {
    QMdiArea::paintEvent(e);
    // Once any child window exists, the area paints only its own background.
    if (!subWindowList().isEmpty()) return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.35);
    static const QPixmap mark(":/pictures/icon.png");
    const QRect r = viewport()->rect();
    // The centre is lifted 30 pixels; the 128-pixel mark spans 64 each way around it, and the
    // 60-pixel title band starts 72 below the centre, just under the mark's lower edge at 64.
    const QPoint centre = r.center() - QPoint(0, 30);
    p.drawPixmap(QRect(centre - QPoint(64, 64), QSize(128, 128)), mark);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 2.6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(r.left(), centre.y() + 72, r.width(), 60), Qt::AlignHCenter | Qt::AlignTop,
               QString::fromUtf8("Vorl AF"));
  }
};

}  // namespace

TfMain::TfMain(Tdm& Actions, QWidget* Parent)
    : QMainWindow(Parent),
      dm_(Actions),
      host_(std::make_unique<TMainHost>(*this)),
      progress_(std::make_unique<TProgressDialog>(this)) {
  setObjectName("fMain");
  setWindowTitle(QString::fromUtf8(kMainCaption));
  setWindowIcon(QIcon(":/pictures/icon.png"));
  mdi_ = new TMdiArea(this);
  mdi_->setObjectName("mdi");
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setBackground(QColor(0x9a, 0x92, 0xc4));
  // A window closed gives way to the one used before it, not to the one
  // opened after it.
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(mdi_);

  auto* sb = statusBar();
  sb->setObjectName("sb");
  panel0_ = new QLabel(this);
  panel0_->setObjectName("panel0");
  panel0_->setFixedWidth(kPanel0Width);
  panel0_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  panel1_ = new QLabel(this);
  panel1_->setFixedWidth(300);
  panel1_->setFrameShape(QFrame::StyledPanel);
  sb->addWidget(panel0_);
  sb->addPermanentWidget(panel1_);
  ShowNote(QString());

  BuildMenus();
  dm_.SetMainWindow(this);
  // Guarded, so a failure in the activation handler shows an error and does not escape the slot.
  connect(mdi_, &QMdiArea::subWindowActivated, this,
          Guarded([this](QMdiSubWindow* s) { OnSubWindowActivated(s); }));
  if (!fMain) fMain = this;
}

TfMain::~TfMain() {
  if (fMain == this) fMain = nullptr;
  if (dm_.MainWindow() == this) dm_.SetMainWindow(nullptr);
  // Each pointer is cleared only while the module still holds this window's own object, so another
  // main window's bridge stays in place.
  if (dmKFX && dmKFX->Host() == host_.get()) dmKFX->SetHost(nullptr);
  if (dmKFX && dmKFX->Progress() == progress_.get()) dmKFX->SetProgress(nullptr);
}

void TfMain::BuildMenus() {
  QMenuBar* mm = menuBar();
  mm->setObjectName("mm");
  new TMenuBarFocus(mm);
  QMenu* sistema = mm->addMenu(QString::fromUtf8("&Sistema"));
  sistema->setToolTip(QString::fromUtf8("Abrir y guardar base de datos"));
  sistema->addAction(dm_.fo);
  sistema->addAction(dm_.fs);
  sistema->addAction(dm_.fn);
  sistema->addSeparator();
  sistema->addAction(dm_.FileExit1);

  QMenu* edicion = mm->addMenu(QString::fromUtf8("Edición"));
  edicion->addAction(dm_.acNut);
  edicion->addAction(dm_.acIns);
  edicion->addAction(dm_.acGr);

  windowMenu_ = mm->addMenu(QString::fromUtf8("&Ventana"));
  windowMenu_->setObjectName("Ventana");
  // Lists the open child windows each time it opens.
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
    // Rebuilt on every opening: the old numbered entries go, and the close command comes back
    // first.
    windowMenu_->clear();
    windowMenu_->addAction(dm_.WindowClose1);
    const auto subs = mdi_->subWindowList();
    if (!subs.isEmpty()) windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* s : subs) {
      // Each entry takes its position as accelerator: the first open window reads "&1 title", the
      // second "&2 title".
      QAction* a = windowMenu_->addAction(QString("&%1 %2").arg(++n).arg(s->windowTitle()));
      a->setCheckable(true);
      a->setChecked(s == mdi_->activeSubWindow());
      // A QPointer, so an entry whose window has closed since the menu opened does nothing.
      connect(a, &QAction::triggered, this, [this, s = QPointer<QMdiSubWindow>(s)] {
        if (s) mdi_->setActiveSubWindow(s);
      });
    }
  });
  windowMenu_->addAction(dm_.WindowClose1);

  QMenu* ayuda = mm->addMenu(QString::fromUtf8("&Ayuda"));
  ayuda->addAction(dm_.acUpd);
  ayuda->addSeparator()->setVisible(false);
  ayuda->addAction(dm_.ibComoForm);
  ayuda->addAction(dm_.ibNuevForm);
  ayuda->addSeparator();
  ayuda->addAction(dm_.acAcerca);

  // Shortcuts work while a child window has the focus.
  for (QAction* a : {dm_.fo, dm_.fs, dm_.fn, dm_.FileExit1, dm_.acNut, dm_.acIns, dm_.acGr, dm_.acUpd,
                     dm_.WindowClose1, dm_.ibComoForm, dm_.ibNuevForm, dm_.acAcerca})
    addAction(a);
}

QMdiSubWindow* TfMain::AddChild(QWidget* Form) {
  QMdiSubWindow* sub = mdi_->addSubWindow(Form);
  // The sub-window, and with it the form it holds, is deleted when closed.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(windowIcon());
  // Ctrl+F4 is the main window's "&Cerrar ventana": the sub-window's own
  // close key would make it ambiguous, and neither would act.
  if (QMenu* system = sub->systemMenu())
    for (QAction* a : system->actions())
      if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4))) a->setShortcuts({});
  sub->show();
  return sub;
}

QWidget* TfMain::ActiveChild() const {
  QMdiSubWindow* s = mdi_->activeSubWindow();
  return s ? s->widget() : nullptr;
}

void TfMain::CloseActiveChild() {
  if (QMdiSubWindow* s = mdi_->activeSubWindow()) s->close();
}

bool TfMain::CloseChildWindows() {
  // Taken in creation order and walked backwards, so the newest window closes first.
  const auto subs = mdi_->subWindowList(QMdiArea::CreationOrder);
  // The first window that refuses (its save failed, say) stops the round,
  // so the user finds it and the windows behind it as they were.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (!(*it)->close()) return false;
  return true;
}

void TfMain::ShowDatabaseName() {
  const bool connected = dmKFX && dmKFX->Connected();
  panel1_->setText(connected ? QString::fromStdString(dmKFX->DatabaseFileName()) : QString());
}

void TfMain::ShowNote(const QString& Text) {
  // Empty text brings back the name and version, and leaves the tool tip empty too.
  panel0_->setText(Text.isEmpty() ? "Vorl AF " + QString::fromStdString(ProgramVersion) : Text);
  panel0_->setToolTip(Text);
  // Example: a status bar 1000 wide leaves room 1000-300-40 = 660; a note measuring 500 gets 508,
  // one measuring 900 is capped at 660, and when room falls below 350 the panel still keeps 350.
  const int room = statusBar()->width() - panel1_->width() - 40;  // the size grip and the gaps
  const int wanted = panel0_->fontMetrics().horizontalAdvance(Text) + 8;
  panel0_->setFixedWidth(std::max(kPanel0Width, std::min(wanted, room)));
}

QString TfMain::StatusText(int Panel) const { return Panel == 0 ? panel0_->text() : panel1_->text(); }

void TfMain::ShowSplash() {
  auto* splash = new TSplash(this);
  // Kept as a QPointer, so Splash() reads null once the splash is deleted.
  splash_ = splash;
  Ui().ProcessMessages();
  splash->show();
  splash->repaint();
}

void TfMain::customEvent(QEvent* e) {
  // Only WM_MAIN_CMD messages are handled here; every other custom event goes on to the base
  // class.
  if (const TMessageEvent* m = AsMessage(e, WM_MAIN_CMD)) {
    Guard([&] { RecibeMensajes(m->WParam, m->LParam); });
    return;
  }
  QMainWindow::customEvent(e);
}

void TfMain::RecibeMensajes(qintptr WParam, qintptr LParam) {
  switch (WParam) {
    case kMainCmdConnected:
      ShowDatabaseName();
      // The dialogs folder follows the data folder only while a database is open.
      if (dmKFX && dmKFX->Connected()) dm_.SetDialogsFolder(QString::fromStdString(DataFolder));
      TActionUpdater::Instance().UpdateAll();
      break;
    // LParam carries the number of the item that the window is to show.
    case kMainCmdMixWindow:
      dm_.ShowMixForm(LParam);
      break;
    case kMainCmdRefreshGroups:
      dm_.RefreshGrupo();
      break;
    case kMainCmdFormulaWindow:
      dm_.ShowForm(kFormFormula, LParam);
      break;
    case kMainCmdSplash:
      ShowSplash();
      break;
    case kMainCmdGroupsWindow:
      dm_.ShowForm(kFormGroups, 0);
      break;
    case kMainCmdSecondInstance:
      // Restore and raise first, so the warning stands over the program.
      if (isMinimized()) showNormal();
      raise();
      activateWindow();
      ShowWarning(U(texts::OtraInstancia));
      break;
    case kMainCmdReadOnlyFile:
      // Why, on the line below, when the database module knows.
      if (dmKFX && !dmKFX->ReadOnlyReason().empty())
        ShowWarning(U(texts::ModoLectura) + '\n' + U(dmKFX->ReadOnlyReason()));
      else
        ShowWarning(U(texts::ModoLectura));
      break;
    default:
      break;
  }
}

void TfMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Only the first show posts the splash; later shows do nothing more.
  if (shownOnce_) return;
  shownOnce_ = true;
  // The start-up sequence runs from the event loop, after the frame painted.
  PostMsg(this, WM_MAIN_CMD, kMainCmdSplash, 0);
}

void TfMain::closeEvent(QCloseEvent* e) {
  // Stays false when a child refused to close or anything inside threw, and the event is then
  // ignored so the frame stays open.
  bool closed = false;
  Guard([&] {
    if (!CloseChildWindows()) return;
    if (dmKFX) dmKFX->CerrarKFX();
    closed = true;
  });
  if (!closed) {
    e->ignore();
    return;
  }
  ShowDatabaseName();
  e->accept();
}

void TfMain::OnSubWindowActivated(QMdiSubWindow* Sub) {
  auto* form = Sub ? qobject_cast<TMdiForm*>(Sub->widget()) : nullptr;
  // The child that comes forward gets its focus back. No child at all (the
  // main window itself went behind another) changes nothing.
  if (form && form != activeForm_) {
    if (activeForm_) activeForm_->SetActiveChild(false);
    activeForm_ = form;
    form->SetActiveChild(true);
  }
  // Qt merges no menus: the active child's own menu goes before "&Ventana".
  QMenu* menu = form ? form->MergedMenu() : nullptr;
  // Returns early only when the same menu is already in the bar with its action, or when there is
  // neither a menu nor an action.
  if (menu == mergedMenu_ && (menu != nullptr) == (mergedAction_ != nullptr)) return;
  // The previous child's menu leaves the bar before the new one, if any, goes in.
  if (mergedAction_) {
    menuBar()->removeAction(mergedAction_);
    mergedAction_ = nullptr;
  }
  mergedMenu_ = menu;
  // Inserted before the Ventana menu's action, so the child's menu sits just left of Ventana.
  if (menu) mergedAction_ = menuBar()->insertMenu(windowMenu_->menuAction(), menu);
}

}  // namespace vorl
