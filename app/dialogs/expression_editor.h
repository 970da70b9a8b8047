#pragma once
// The expression editor: the dialog in which the user composes the
// expression that the nutrients or ingredients window then evaluates for
// every ingredient or nutrient. It shows the element (name and unit), a
// keypad, the evaluator's functions, the names E('...') may look up, and
// evaluates the text on the spot with its own evaluator, where every
// look-up gives 1. It stores nothing; EditFormula (dialogs/edit_formula.h)
// shows it.
#include <QDialog>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "element_names.h"
#include "expression_parser.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vorl {

class TExpressionMemo;

struct TFormulaType {
  const char* strAdd;    // caption of the button that inserts a look-up
  const char* strTitle;  // title of the name list, also in the window caption
  TElementKind Names;    // the names the list shows, read by the database module
};

// By kind: 1 a nutrient, 2 a price nutrient, 3 an ingredient.
inline constexpr std::array<TFormulaType, 3> FormulaTypes = {{
    {"Agregar Nutriente", "Nutrientes", TElementKind::Nutrient},
    {"Agregar Precio", "Precios", TElementKind::Price},
    {"Agregar Insumo", "Insumos", TElementKind::Ingredient},
}};
// The entry of kind 1 to 3; std::out_of_range for any other.
const TFormulaType& FormulaType(int Kind);

class TfEdtFor : public QDialog {
  Q_OBJECT
public:
  explicit TfEdtFor(QWidget* Parent = nullptr);
  ~TfEdtFor() override;

  // Shows element `Name` (`Unit`, unused for kind 3) of kind `Kind` and the
  // names of `Names` in the list.
  void Prepare(const QString& Name, const QString& Unit, int Kind,
               const std::vector<std::string>& Names);
  // The memo's whole text, line breaks included.
  QString Expression() const;
  // Replaces the selection with token s, or wraps the selection when s
  // holds "(" (see the .cpp for the caret rules).
  void InsertToken(QString s);

  // The dialog while EditFormula shows it; nullptr otherwise.
  static TfEdtFor* Shown() { return shown_; }
  static void SetShown(TfEdtFor* Dialog) { shown_ = Dialog; }

  // Components.
  QLineEdit* edNom;
  QLineEdit* edUnit;
  TExpressionMemo* ExpressionEdit;
  QPushButton* Evaluate;
  QLineEdit* ResultEdit;
  std::vector<QPushButton*> Keypad;  // row by row, as laid out
  QPushButton* PointButton;
  QPushButton* PercButton;
  QComboBox* FunctionsCombo;
  QPushButton* btFunction;  // "Agregar"
  QTableWidget* dbg;
  QPushButton* btAdd;
  QPushButton* btSalir;
  QPushButton* btSave;
  QMenu* PopupMenu1;
  QAction* miUndo;
  QAction* miRedo;
  // Filled but not shown: the chosen function's description and the
  // number of operations of the evaluated text.
  QLabel* helplabel;
  QLabel* NEvalLabel;

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;

private:
  static constexpr int kRingSize = 41;

  void BuildComponents();
  QGroupBox* BuildElementBox();
  QLayout* BuildOperands();
  void FillFunctions();
  void EvaluateClick();
  void PushUndoText();
  void RestoreUndoText();
  bool CanUndo() const;
  bool CanRedo() const;
  void UndoClick();
  void RedoClick();
  void UpdateUndoItems();
  QString CurrentName() const;
  void InsertCurrentName();

  std::array<QString, kRingSize> PrevText;
  int Iprevtext = -1;
  int istartundo = -1;
  bool restoring_ = false;
  expr::TExpressionParser MyParser;

  static TfEdtFor* shown_;
};

}  // namespace vorl
