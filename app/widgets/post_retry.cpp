/*
 * Keeps running a post until it succeeds or the user gives up, asking after each std::exception.
 */
#include "widgets/post_retry.h"

#include <exception>

#include "shell/guard.h"
#include "shell/ui_services.h"

namespace vorl {

bool PostWithRetry(const std::function<void()>& Post, const std::function<void()>& Abandon) {
  for (;;) {
    try {
      Post();
      return true;
    } catch (const std::exception& e) {
      switch (Ui().MessageDlg(ExceptionText(e), TMsgDlgType::Error, TMsgDlgButtons::AbortRetry)) {
        case TModalResult::Retry:
          continue;
        case TModalResult::Abort:
          if (Abandon) Abandon();
          return false;
        // Any other answer rethrows the caught exception as it is. Exceptions not derived from
        // std::exception are never caught here.
        default:
          throw;
      }
    }
  }
}

}  // namespace vorl
