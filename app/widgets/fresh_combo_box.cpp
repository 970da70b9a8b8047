/*
 * Calls the reload callback, if set, just before each drop-down.
 */
#include "widgets/fresh_combo_box.h"

namespace vorl {

void TFreshComboBox::showPopup() {
  if (reload_) reload_();
  QComboBox::showPopup();
}

}  // namespace vorl
