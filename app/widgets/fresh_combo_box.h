#pragma once
// A drop-down list whose choices are read again each time it opens, so it
// never offers what another window has deleted meanwhile.
#include <QComboBox>
#include <functional>

namespace vorl {

class TFreshComboBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  // Called just before the list drops down; it refills the choices.
  void SetReload(std::function<void()> Reload) { reload_ = std::move(Reload); }
  void showPopup() override;

private:
  std::function<void()> reload_;
};

}  // namespace vorl
