#include "shell/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace vorl {

TSingleInstance::TSingleInstance(QString Name) : name_(std::move(Name)) {}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();
}

QString TSingleInstance::DefaultName() {
  const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME", "user"));
  return QStringLiteral("vorlaf-") + user;
}

QString TSingleInstance::LockPath() const {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return QDir(dir).filePath(name_ + ".lock");
}

TSingleInstance::TRole TSingleInstance::Start(int WaitMs) {
  lock_ = std::make_unique<QLockFile>(LockPath());
  // A lock left by a crashed copy is taken over (QLockFile checks the PID).
  lock_->setStaleLockTime(0);
  const QDeadlineTimer deadline(WaitMs);
  for (;;) {
    if (lock_->tryLock(0)) {
      // We hold the lock, so a server of this name is a leftover of a crash.
      QLocalServer::removeServer(name_);
      server_ = std::make_unique<QLocalServer>();
      server_->setSocketOptions(QLocalServer::UserAccessOption);
      if (!server_->listen(name_)) return TRole::Failed;
      connect(server_.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
      return TRole::Primary;
    }
    // The lock holder may not listen yet: try to reach it until the deadline,
    // taking the lock over if its holder went away meanwhile.
    if (Notify(200)) return TRole::Secondary;
    if (deadline.hasExpired()) return TRole::Failed;
    QThread::msleep(50);
  }
}

bool TSingleInstance::Notify(int WaitMs) {
  QLocalSocket socket;
  socket.connectToServer(name_);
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
