/*
 * Lets the user pick one formula from a chosen group. OpenAndShow fills the group combo, stores
 * the FormulasOf callback and runs the dialog modally. Each change of group calls ShowGroup, which
 * asks the callback for that group's formulas and refills the grid. A double click presses the
 * accept button. Once the dialog closes, the list is emptied and the callback dropped.
 */
#include "dialogs/formula_pick_dialog.h"
#include "widgets/row_id.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/guard.h"
#include "widgets/db_grid.h"
#include "widgets/qt_text.h"

namespace vorl {

TfrmAddR::TfrmAddR(QWidget* Parent)
    : QDialog(Parent), qF({{"Nombre", U("Nombre"), TColumnKind::Text, true, true, 311}}, this) {
  setObjectName("frmAddR");
  setWindowTitle(U("Agregar restricciones de insumo"));
  UseBoldFont(this);
  auto* outer = new QVBoxLayout(this);
  auto* search = new QHBoxLayout;
  Texto = AddQuickSearch(this, search, qF.Model);
  outer->addLayout(search);

  auto* group = new QLabel(U("&Grupo"), this);
  lcb = new QComboBox(this);
  lcb->setObjectName("lcb");
  group->setBuddy(lcb);
  outer->addWidget(group);
  outer->addWidget(lcb);

  dbg = new TDbGrid(this);
  SetUpPickGrid(dbg, qF.Model);
  outer->addWidget(dbg, 1);
  outer->addLayout(AddDialogButtons(this, BitBtn1, BitBtn2));

  connect(lcb, &QComboBox::currentIndexChanged, this, Guarded([this](int index) { ShowGroup(index); }));
  connect(dbg, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1->click(); });
  resize(360, 420);
  setFixedSize(size());
}

void TfrmAddR::ShowGroup(int Index) {
  std::vector<std::vector<TCell>> rows;
  // An IdG missing from Groups leaves index -1, and outside OpenAndShow the callback is empty;
  // both cases show an empty list.
  if (Index >= 0 && formulasOf_)
    for (const TPickItem& f : formulasOf_(lcb->itemData(Index).toInt()))
      rows.push_back({std::int64_t{f.Id}, f.Nombre});
  qF.Show({"Id", "Nombre"}, std::move(rows));
  // A group without formulas offers nothing to accept.
  BitBtn1->setEnabled(!qF.Model->IsEmpty());
}

std::int32_t TfrmAddR::OpenAndShow(const TPickItems& Groups, std::int32_t IdG,
                                   const std::function<TPickItems(std::int32_t)>& FormulasOf) {
  formulasOf_ = FormulasOf;
  {
    // Blocked so that filling fires no ShowGroup for each item; the chosen group is shown once,
    // explicitly, below.
    const QSignalBlocker quiet(lcb);
    lcb->clear();
    for (const TPickItem& g : Groups) lcb->addItem(g.Nombre, g.Id);
    lcb->setCurrentIndex(lcb->findData(IdG));
  }
  ShowGroup(lcb->currentIndex());
  Texto->clear();
  Texto->setFocus();
  std::int32_t result = -1;
  if (exec() == QDialog::Accepted) {
    // Accepting with no current row that yields an id also gives -1.
    result = RowId(qF.Model->CurrentKey()).value_or(-1);
  }
  qF.Show({}, {});
  formulasOf_ = nullptr;
  return result;
}

}  // namespace vorl
