#pragma once
// No exception ever leaves one of our event handlers or slots: each runs
// inside Guard, which shows the message in the application's error box and
// returns to the event loop.
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QAction;

namespace vorl {

// The text the user reads for an exception: its message, or a Spanish one
// where the run-time's own would reach the user in English (no memory left).
QString ExceptionText(const std::exception& e);

// Shows the exception's text the way an unhandled error is shown.
void ShowException(const std::exception& e);
void ShowUnknownException();

template <class F>
void Guard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowUnknownException();
  }
}

// Runs the command of action `a`. An amount out of range that reaches here
// with nothing but the bare range text ("Valor fuera de rango.") gets the
// command's name and the range of an amount, so no message is only that.
void RunCommand(const QAction* a, const std::function<void()>& f);

// A slot that runs `f` inside Guard; `f` may ignore the signal's arguments.
template <class F>
auto Guarded(F f) {
  return [f = std::move(f)](auto&&... args) mutable noexcept {
    Guard([&] {
      if constexpr (std::is_invocable_v<F&, decltype(args)...>)
        f(std::forward<decltype(args)>(args)...);
      else
        f();
    });
  };
}

}  // namespace vorl
