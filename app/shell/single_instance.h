#pragma once
// One running copy of the program per user and display: a copy started on
// another display is that display's own. The first copy takes a lock file
// and listens on a local server, both in the temporary folder; a later copy
// finds the lock taken, sends the first one the message "8" and ends without
// a window. A socket that a crashed copy left is removed; one that answers
// is never removed, and a file or folder of another kind at the server's
// path is never touched.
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

  // `Base` ("vorlaf-<user id>" when empty) keyed by the display the program
  // shows on: "<Base>-<display>", or `Base` where no display is named.
  static QString NameFor(const QString& Base);
  static QString DefaultName() { return NameFor(QString()); }

  // Primary: this is the running copy. Secondary: another copy was told.
  // Failed: no other copy runs, but the guard could not be set up (see
  // FailureText). Unanswered: another copy holds the lock and does not answer.
  enum class TRole { Primary, Secondary, Failed, Unanswered };
  // Decides whether this process is the running copy. A secondary has
  // already told the primary by the time this returns.
  TRole Start(int WaitMs = 5000);
  // For Failed: why, and what to do, in Spanish.
  QString FailureText() const { return failure_; }

  QString ServerName() const { return name_; }
  // Where the local server's socket lies; the lock lies beside it, so that
  // every start that could reach the socket meets the same lock.
  QString SocketPath() const;
  QString LockPath() const;

signals:
  // The running copy received a message from another one.
  void MessageReceived(const QString& Message);

private:
  bool Notify(int WaitMs);
  void Accept();
  void RemoveStaleSocket() const;
  TRole Fail(const QString& Reason);

  QString name_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  QString failure_;
};

// Texts of the two outcomes that the user must hear of.
inline constexpr const char* kGuardFailed =
    "No se pudo preparar el control que impide abrir dos copias del programa: %1 El programa sigue; no "
    "abra otra copia mientras esta esté abierta.";
inline constexpr const char* kOtherCopyUnanswered =
    "Otra copia del programa está abierta pero no responde. Espere a que termine de abrirse, o ciérrela, "
    "y vuelva a abrir el programa.";

// The text a later copy sends to the running one.
inline constexpr const char* kSecondInstanceMessage = "8";

}  // namespace vorl
