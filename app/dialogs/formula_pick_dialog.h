#pragma once
// The pick-a-formula dialog: the "&Grupo" list and the formulas of the
// chosen group; a double click or Enter accepts the current formula.
#include <QDialog>
#include <functional>

#include "dialogs/pick_dialog_parts.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vorl {

class TDbGrid;

class TfrmAddR : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddR(QWidget* Parent = nullptr);

  // Opens on group IdG of Groups; the current formula's id when the user
  // accepts one, otherwise -1.
  std::int32_t OpenAndShow(const TPickItems& Groups, std::int32_t IdG,
                           const std::function<TPickItems(std::int32_t)>& FormulasOf);
  // Shows the formulas of the group at position Index of the list.
  void ShowGroup(int Index);

  QLineEdit* Texto;
  QComboBox* lcb;
  TDbGrid* dbg;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  TPickList qF;

private:
  std::function<TPickItems(std::int32_t)> formulasOf_;
};

}  // namespace vorl
