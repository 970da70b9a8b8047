#pragma once
// The program's entry: refuses a second running copy, creates the database
// module, the action module and the main window in this order and runs the
// event loop.
#include <QApplication>

namespace vorl {

// The application object: the last guard for an exception that a handler
// did not catch, so none ends the program.
class TApplication : public QApplication {
public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// Environment variable that names the single-instance channel in place of
// "vorlaf-<user id>", still keyed by the display (tests and the smoke run use
// their own so they never meet a running program).
inline constexpr const char* kInstanceNameVariable = "VORLAF_INSTANCE";

int RunProgram(int argc, char** argv);

}  // namespace vorl
