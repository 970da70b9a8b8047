#include "shell/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QFileInfo>
#include <QThread>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl {

TSingleInstance::TSingleInstance(QString Name) : name_(std::move(Name)) {}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();
}

namespace {

// The display the program shows on, fit for a file name: the X display
// (":0.1" and ":0" are one display), or the Wayland one where there is no X.
QString DisplayKey() {
  QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
  static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
  display.replace(screen, QStringLiteral("\\1"));
  for (QChar& c : display)
    if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == ':' || c == '.' || c == '-' || c == '_')) c = '_';
  return display;
}

// The folder of the lock and the socket: the temporary folder, or the
// system's own where TMPDIR names a folder that does not exist (Qt then
// gives no folder at all, and both would be made at the root).
QString RuntimeFolder() {
  const QString temp = QDir::tempPath();
  if (!temp.isEmpty() && QFileInfo(temp).isDir()) return QDir::cleanPath(temp);
  return QStringLiteral("/tmp");
}

}  // namespace

QString TSingleInstance::NameFor(const QString& Base) {
  QString name = Base;
  // The user by number: the temporary folder is shared, and a user name
  // in the environment may be missing or another user's.
  if (name.isEmpty()) name = QStringLiteral("vorlaf-%1").arg(::getuid());
  const QString display = DisplayKey();
  return display.isEmpty() ? name : name + '-' + display;
}

QString TSingleInstance::SocketPath() const {
  return name_.startsWith('/') ? name_ : RuntimeFolder() + '/' + name_;
}

QString TSingleInstance::LockPath() const { return SocketPath() + ".lock"; }

void TSingleInstance::RemoveStaleSocket() const {
  // Only a socket of this user: anything else there belongs to someone else.
  const QByteArray path = QFile::encodeName(SocketPath());
  struct stat st {};
  if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
    ::unlink(path.constData());
}

TSingleInstance::TRole TSingleInstance::Fail(const QString& Reason) {
  failure_ = QString::fromUtf8(kGuardFailed).arg(Reason);
  return TRole::Failed;
}

TSingleInstance::TRole TSingleInstance::Start(int WaitMs) {
  lock_ = std::make_unique<QLockFile>(LockPath());
  // A lock left by a crashed copy is taken over (QLockFile checks the PID).
  lock_->setStaleLockTime(0);
  const QDeadlineTimer deadline(WaitMs);
  for (;;) {
    const bool locked = lock_->tryLock(0);
    // A copy that answers runs on and is told, whether it holds the lock,
    // lost it (its lock file was removed from under it) or the lock cannot
    // be made here at all; its socket stays.
    if (Notify(200)) return TRole::Secondary;
    if (locked) {
      // We hold the lock and nobody answers, so a socket of ours there is a
      // leftover of a crash; anything else there is not ours, and the server
      // would replace a file.
      RemoveStaleSocket();
      const QString path = SocketPath();
      if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return Fail(QString::fromUtf8("%1 ya existe y no es del programa. Bórrelo o muévalo y vuelva a abrir "
                                      "el programa.").arg(path));
      server_ = std::make_unique<QLocalServer>();
      server_->setSocketOptions(QLocalServer::UserAccessOption);
      if (server_->listen(SocketPath())) {
        connect(server_.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
        return TRole::Primary;
      }
      server_.reset();
      return Fail(QString::fromUtf8("no se pudo crear %1. Revise los permisos de su carpeta y vuelva a abrir "
                                    "el programa.").arg(path));
    }
    // No lock can be made at all, and nobody answers.
    if (lock_->error() != QLockFile::LockFailedError)
      return Fail(QString::fromUtf8("no se pudo crear %1. Revise los permisos de su carpeta y vuelva a abrir "
                                    "el programa.").arg(LockPath()));
    // The lock holder may not listen yet: try to reach it until the deadline,
    // taking the lock over if its holder went away meanwhile.
    if (deadline.hasExpired()) return TRole::Unanswered;
    QThread::msleep(50);
  }
}

bool TSingleInstance::Notify(int WaitMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(WaitMs)) return false;
  if (socket.write(kSecondInstanceMessage) < 0) return false;
  socket.flush();
  // flush() may have written everything already; wait only for a rest.
  if (socket.bytesToWrite() > 0) socket.waitForBytesWritten(WaitMs);
  const bool sent = socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(WaitMs);
  return sent;
}

void TSingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket] {
      const QString msg = QString::fromUtf8(socket->readAll()).trimmed();
      if (!msg.isEmpty()) emit MessageReceived(msg);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}

}  // namespace vorl
