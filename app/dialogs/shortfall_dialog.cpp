/*
 * Shows the shortfall offer in a grid and returns the row the user accepted. OpenAndShow loads
 * Items into the list, runs the dialog, maps the model's current row back to Items by index, then
 * empties the list for the next use.
 */
#include "dialogs/shortfall_dialog.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/db_grid.h"
#include "widgets/qt_text.h"

namespace vorl {

TfAddRec::TfAddRec(QWidget* Parent)
    : QDialog(Parent),
      que({{"NOMBRE", U("Insumo"), TColumnKind::Text, true, true, 200},
           {"VALOR", U("Valor"), TColumnKind::Amount, true, true, 80}},
          this) {
  setObjectName("fAddRec");
  setWindowTitle(U("Insertar restricción"));
  auto* outer = new QVBoxLayout(this);
  dbg = new TDbGrid(this);
  SetUpPickGrid(dbg, que.Model);
  dbg->FreezeColumnsThrough(0);
  outer->addWidget(dbg, 1);
  outer->addLayout(AddDialogButtons(this, BitBtn1, BitBtn2));
  connect(dbg, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1->click(); });
  resize(340, 300);
  setFixedSize(size());
}

std::optional<TShortfallItem> TfAddRec::OpenAndShow(const std::vector<TShortfallItem>& Items) {
  std::vector<std::vector<TCell>> rows;
  rows.reserve(Items.size());
  // The rows follow the order of Items, so the current row index picks the same item back; VALOR
  // holds the raw amount.
  for (const TShortfallItem& i : Items) rows.push_back({std::int64_t{i.Id}, i.Nombre, i.Valor.Raw()});
  que.Show({"Id", "NOMBRE", "VALOR"}, std::move(rows));
  dbg->setFocus();
  std::optional<TShortfallItem> chosen;
  const int row = exec() == QDialog::Accepted ? que.Model->Current() : -1;
  if (row >= 0) chosen = Items[static_cast<std::size_t>(row)];
  // The dialog is kept between calls, so its rows are cleared once the choice is taken.
  que.Show({}, {});
  return chosen;
}

}  // namespace vorl
