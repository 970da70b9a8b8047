/*
 * Builds the common parts of the pick dialogs. TPickList pairs an in-memory row source with a
 * table model, and Show replaces the rows and reopens the model. The helpers wire a grid to such a
 * model, add a quick-search line that locates names as they are typed, and add the
 * Agregar/Cancelar pair that accepts or rejects the dialog.
 */
#include "dialogs/pick_dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/db_grid.h"
#include "widgets/qt_text.h"

namespace vorl {

TPickList::TPickList(std::vector<TColumnDef> Columns, QObject* Parent)
    : Source(std::make_shared<TMemoryRowSource>()), Model(new TSqlTableModel(Source, Parent)) {
  Model->SetColumns(std::move(Columns));
}

void TPickList::Show(QStringList Names, std::vector<std::vector<TCell>> Rows) {
  // The model reads through the shared source, so replacing its rows and reopening the model
  // redisplays the list; Show({}, {}) empties it.
  Source->Rows = {std::move(Names), std::move(Rows)};
  Model->Open();
}

void UseBoldFont(QWidget* Dialog) {
  QFont f = Dialog->font();
  f.setBold(true);
  Dialog->setFont(f);
}

void SetUpPickGrid(TDbGrid* Grid, TSqlTableModel* List) {
  Grid->setObjectName("dbg");
  Grid->SetDataModel(List);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->horizontalHeader()->setStretchLastSection(true);
  // Selecting through the selection model leaves the current cell's column
  // alone (a click on a name must not land on the tick column).
  QObject::connect(Grid->DataModel(), &TSqlTableModel::CurrentChanged, Grid, [Grid](int row) {
    // Row -1, as for an empty or closed list, clears the selection instead of selecting a row.
    if (row < 0) {
      Grid->clearSelection();
      return;
    }
    Grid->selectionModel()->select(Grid->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
}

QLineEdit* AddQuickSearch(QDialog* Dialog, QHBoxLayout* Row, TSqlTableModel* List) {
  auto* label = new QLabel(U("&Búsqueda rápida"), Dialog);
  auto* edit = new QLineEdit(Dialog);
  edit->setObjectName("Texto");
  QFont f = edit->font();
  f.setBold(true);
  f.setPixelSize(13);
  edit->setFont(f);
  label->setBuddy(edit);
  Row->addWidget(label);
  Row->addWidget(edit, 1);
  QObject::connect(edit, &QLineEdit::textChanged, List, [List](const QString& text) {
    // Every change of the text locates again in the Nombre field, so the whole typed text is
    // matched each time.
    List->LocateText("Nombre", text, true, true);
  });
  return edit;
}

QHBoxLayout* AddDialogButtons(QDialog* Dialog, QPushButton*& Ok, QPushButton*& Cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  Ok = new QPushButton(U("Agregar"), Dialog);
  Ok->setObjectName("BitBtn1");
  // As the default button, it accepts the dialog when Enter is pressed in the quick search.
  Ok->setDefault(true);
  Cancel = new QPushButton(U("&Cancelar"), Dialog);
  Cancel->setObjectName("BitBtn2");
  row->addWidget(Ok);
  row->addWidget(Cancel);
  QObject::connect(Ok, &QPushButton::clicked, Dialog, &QDialog::accept);
  QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
  return row;
}

}  // namespace vorl
