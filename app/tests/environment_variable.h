/*
 * Sets or removes one environment variable for an object's lifetime, first recording whether it
 * was set and its old value. The destructor puts that value back, or removes the variable again if
 * it had been unset.
 */
#pragma once
// One environment variable set (or removed) for a scope.
#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace vorl::testing {

class TEnvironmentVariable {
public:
  TEnvironmentVariable(const char* Name, std::optional<QByteArray> Value)
      : name_(Name), had_(qEnvironmentVariableIsSet(Name)), old_(qgetenv(Name)) {
    if (Value) qputenv(Name, *Value);
    else qunsetenv(Name);
  }
  ~TEnvironmentVariable() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  // Not copyable, so the restore runs exactly once.
  TEnvironmentVariable(const TEnvironmentVariable&) = delete;
  TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace vorl::testing
