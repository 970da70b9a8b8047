#pragma once
// The multi-pick dialog: a ticking list of the ingredients or nutrients not
// yet present where they are to be added. A click on the tick column or the
// Space key ticks and unticks the current row; the quick search moves to the
// first name that begins with the typed text.
#include <QDialog>

#include "dialogs/pick_dialog_parts.h"

class QLineEdit;
class QPushButton;

namespace vorl {

class TListGrid;

class TfrmAddGIns : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddGIns(QWidget* Parent = nullptr);

  // Shows Items (not empty), none ticked; the ticked ones in list order
  // when the user accepts, empty when nothing was ticked or on cancel.
  TPickItems FillAndShow(const TPickItems& Items);
  // The rows ticked now, in list order.
  TPickItems Ticked() const;
  // Ticks or unticks the current row.
  void ToggleCurrent();

  QLineEdit* Texto;
  TListGrid* dbg;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  TPickList mt;
};

}  // namespace vorl
