#pragma once
// Pieces the pick dialogs share: the in-memory list behind their grid, the
// quick search, and the "Agregar" / "&Cancelar" buttons.
#include <QString>
#include <memory>
#include <vector>

#include "dialogs/pick_services.h"
#include "widgets/memory_row_source.h"

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vorl {

class TDbGrid;

// A grid's model over rows handed in: the source keeps them, the model shows them.
struct TPickList {
  TPickList(std::vector<TColumnDef> Columns, QObject* Parent);
  // Replaces the rows (fields as the columns name them) and opens on the first.
  void Show(QStringList Names, std::vector<std::vector<TCell>> Rows);

  std::shared_ptr<TMemoryRowSource> Source;
  TSqlTableModel* Model;
};

// The bold font of the pick dialogs.
void UseBoldFont(QWidget* Dialog);
// A pick dialog's grid "dbg" over List: one row selected at a time,
// following the list's current row; no editing; the last column stretches.
void SetUpPickGrid(TDbGrid* Grid, TSqlTableModel* List);
// "&Búsqueda rápida": every change moves List to the first row whose Nombre
// begins with the text, case folded; when none does, the row stays.
QLineEdit* AddQuickSearch(QDialog* Dialog, QHBoxLayout* Row, TSqlTableModel* List);
// "Agregar" (default, accepts) and "&Cancelar" (rejects), right-aligned.
QHBoxLayout* AddDialogButtons(QDialog* Dialog, QPushButton*& Ok, QPushButton*& Cancel);

}  // namespace vorl
