#pragma once
// One running copy of the program per user. The first copy takes a lock
// file and listens on a local server; a later copy finds the lock taken,
// sends the first one the message "8" and ends without a window.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace vorl {

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  // `Name` tells apart the instances of one user (tests use their own).
  explicit TSingleInstance(QString Name = DefaultName());
  ~TSingleInstance() override;

  static QString DefaultName();

  enum class TRole { Primary, Secondary, Failed };
  // Decides whether this process is the running copy. A secondary has
  // already told the primary by the time this returns.
  TRole Start(int WaitMs = 5000);

  QString ServerName() const { return name_; }
  QString LockPath() const;

signals:
  // The running copy received a message from another one.
  void MessageReceived(const QString& Message);

private:
  bool Notify(int WaitMs);
  void Accept();

  QString name_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
};

// The text a later copy sends to the running one.
inline constexpr const char* kSecondInstanceMessage = "8";

}  // namespace vorl
