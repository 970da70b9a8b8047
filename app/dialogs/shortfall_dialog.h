#pragma once
// The ingredient-for-shortfall dialog "Insertar restricción": the group's
// ingredients rich enough in a nutrient whose minimum was not met, richest
// first, with their value of it. A double click accepts.
#include <QDialog>
#include <optional>

#include "dialogs/pick_dialog_parts.h"

class QPushButton;

namespace vorl {

class TDbGrid;

class TfAddRec : public QDialog {
  Q_OBJECT
public:
  explicit TfAddRec(QWidget* Parent = nullptr);

  // Shows Items (not empty); the current one when the user accepts.
  std::optional<TShortfallItem> OpenAndShow(const std::vector<TShortfallItem>& Items);

  TDbGrid* dbg;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  TPickList que;
};

}  // namespace vorl
