#pragma once
// A failed post of a window's row (a typed name, an edited value) shows its
// message with Abort and Retry: Retry tries the post again, Abort abandons
// it; closing the box any other way lets the error go on to the
// application's error box.
#include <functional>

namespace vorl {

// Runs Post until it succeeds (true) or the user aborts: then Abandon runs
// (when given) and the result is false.
bool PostWithRetry(const std::function<void()>& Post, const std::function<void()>& Abandon = {});

}  // namespace vorl
