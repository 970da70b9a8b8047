#pragma once
// The windows of one class that are alive, for the look-ups that must see
// every open window of a kind: one window per mix, and the deletions the
// groups window refuses while a formula or a mix is open. A window holds a
// TLiveWindow member: it joins the list as it is made and leaves it as it is
// destroyed, also when its constructor fails half way.
#include <vector>

namespace vorl {

template <class W>
class TLiveWindow {
public:
  explicit TLiveWindow(W* Window) : window_(Window) { windows_.push_back(Window); }
  ~TLiveWindow() { std::erase(windows_, window_); }
  TLiveWindow(const TLiveWindow&) = delete;
  TLiveWindow& operator=(const TLiveWindow&) = delete;

  // Every window of class W alive, oldest first.
  static const std::vector<W*>& All() { return windows_; }

private:
  static inline std::vector<W*> windows_;
  W* window_;
};

}  // namespace vorl
