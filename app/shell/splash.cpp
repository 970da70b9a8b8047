#include "shell/splash.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "shell/custom_events.h"
#include "shell/guard.h"
#include "settings_file.h"
#include "tdm_kfx.h"
#include "shell/ui_services.h"

namespace vorl {

namespace {
const char* const kIniciando = "Iniciando aplicación...";
const char* const kCargandoIni = "Cargando archivo .INI...";
const char* const kIniNoEncontrado = "Archivo .INI no encontrado.";
const char* const kCargandoBase = "Cargando base de datos...";
const char* const kBaseNoEncontrada = "Advertencia: No se encontró la base de datos...";
const char* const kBaseNoAbierta = "Advertencia: No se pudo abrir la base de datos...";

TSplash* g_current = nullptr;

constexpr int kWidth = 620;
constexpr int kErrTop = 280;
constexpr int kErrHeight = 28;

// The warning with the database module's reason below it: its first line,
// the one in Spanish (a second line holds SQLite's own text for support).
// A file that is there but does not open was found: it could not be opened.
QString NoDatabaseText(const std::string& File, const std::string& Reason) {
  std::error_code ec;
  const bool found = std::filesystem::exists(ResolveFromProgramFolder(File), ec);
  const QString warning = QString::fromUtf8(found ? kBaseNoAbierta : kBaseNoEncontrada);
  const QString why = QString::fromStdString(Reason).section('\n', 0, 0).trimmed();
  return why.isEmpty() ? warning : warning + '\n' + why;
}
}  // namespace

TSplash::TSplash(QWidget* Owner)
    : QWidget(Owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Splash");
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(kWidth, kErrTop + kErrHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  picture_ = new QLabel(this);
  picture_->setGeometry(0, 0, 620, 260);
  picture_->setPixmap(QPixmap(":/pictures/splash.png").scaled(620, 260, Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
  picture_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  lblInfo_ = new QLabel(this);
  lblInfo_->setObjectName("lblInfo");
  QFont info("Tahoma");
  info.setPixelSize(12);
  lblInfo_->setFont(info);
  lblInfo_->setGeometry(16, 262, 580, 18);
  QPalette ip = lblInfo_->palette();
  ip.setColor(QPalette::WindowText, Qt::black);
  lblInfo_->setPalette(ip);

  lblErr_ = new QLabel(this);
  lblErr_->setObjectName("lblErr");
  QFont err("Tahoma");
  err.setPixelSize(13);
  err.setBold(true);
  lblErr_->setFont(err);
  // Below the status line, so both read while an error is shown; empty
  // (white on white) until then.
  lblErr_->setGeometry(16, kErrTop, 581, kErrHeight);
  lblErr_->setWordWrap(true);
  QPalette ep = lblErr_->palette();
  ep.setColor(QPalette::WindowText, Qt::red);
  ep.setColor(QPalette::Window, Qt::white);
  lblErr_->setPalette(ep);
  lblErr_->setAutoFillBackground(true);
  lblErr_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  if (QScreen* screen = Owner ? Owner->screen() : nullptr) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  // The commands stay off until the splash has gone: a dialog opened from
  // one would stop the sequence half way.
  g_current = this;
  qApp->installEventFilter(this);
}

TSplash::~TSplash() {
  if (g_current == this) g_current = nullptr;
}

TSplash* TSplash::Current() { return g_current; }

bool TSplash::eventFilter(QObject* Watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      // A box of the sequence itself still takes its answer.
      return QApplication::activeModalWidget() == nullptr;
    default:
      return QWidget::eventFilter(Watched, e);
  }
}

QString TSplash::InfoText() const { return lblInfo_->text(); }
QString TSplash::ErrorText() const { return lblErr_->text(); }

void TSplash::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (started_) return;
  started_ = true;
  // The sequence starts only after the splash has painted.
  PostMsg(this, WM_SPLASH_CMD, kSplashCmdRun, 0);
}

void TSplash::customEvent(QEvent* e) {
  if (const TMessageEvent* m = AsMessage(e, WM_SPLASH_CMD)) {
    Guard([&] { RecibeMensajes(m->WParam); });
    return;
  }
  QWidget::customEvent(e);
}

void TSplash::ShowAndWait(const QString& Msg, int Time) {
  lblInfo_->setText(Msg);
  Ui().ProcessMessages();
  Ui().Sleep(Time);
}

void TSplash::ErrorAndWait(const QString& Msg) {
  // The error line stays shown, empty between errors: a line that had to be
  // shown first would paint only after the pause.
  SetErrorLine(Msg);
  Ui().ProcessMessages();
  Ui().Sleep(3000);
  lblInfo_->clear();
  Ui().ProcessMessages();
  Ui().Sleep(1500);
  SetErrorLine({});
}

void TSplash::SetErrorLine(const QString& Msg) {
  // A message of several lines (a reason under the warning) makes the line,
  // and the splash with it, taller while it shows.
  lblErr_->setText(Msg);
  const int height = Msg.isEmpty() ? kErrHeight : std::max(kErrHeight, lblErr_->heightForWidth(lblErr_->width()) + 6);
  lblErr_->resize(lblErr_->width(), height);
  setFixedSize(kWidth, kErrTop + height);
}

void TSplash::RunSequence() {
  ShowAndWait(QString::fromUtf8(kIniciando), 200);
  ShowAndWait(QString::fromUtf8(kCargandoIni), 800);
  if (!dmKFX) throw std::logic_error("No hay módulo de datos.");
  if (!dmKFX->LoadIniFile()) ErrorAndWait(QString::fromUtf8(kIniNoEncontrado));
  ShowAndWait(QString::fromUtf8(kCargandoBase), 800);
  if (!StartDatabase.empty() && !dmKFX->AbrirKFX(StartDatabase))
    ErrorAndWait(NoDatabaseText(StartDatabase, dmKFX->OpenError()));
  PostMsg(this, WM_SPLASH_CMD, kSplashCmdFree, 0);
}

void TSplash::RecibeMensajes(qintptr WParam) {
  switch (WParam) {
    case kSplashCmdRun:
      // A failure of the start-up sequence ends the program, after its
      // message has been seen.
      try {
        RunSequence();
      } catch (const std::exception& e) {
        ErrorAndWait(ExceptionText(e));
        qApp->removeEventFilter(this);
        Ui().ProcessMessages();
        Ui().Terminate();
      }
      break;
    case kSplashCmdFree:
      ending_ = true;
      qApp->removeEventFilter(this);
      Ui().ProcessMessages();
      hide();
      deleteLater();
      break;
    default:
      break;
  }
}

TSplashAside::TSplashAside() : splash_(TSplash::Current()) {
  if (!splash_ || !splash_->isVisible()) {
    splash_ = nullptr;
    return;
  }
  splash_->hide();
}

TSplashAside::~TSplashAside() {
  if (splash_ && !splash_->ending_) splash_->show();
}

}  // namespace vorl
