#pragma once
// The nutrients or ingredients window on the sample poultry database, with
// what their tests do again and again: actions enabled now, typing into the
// list's in-place editor, the clipboard, stored values.
#include <QKeySequence>
#include <QStringList>
#include <map>
#include <optional>

#include "currency.h"
#include "windows_fixture.h"

class QLineEdit;

namespace vorl {
class TCatalogueForm;
class TDbGrid;
}  // namespace vorl

namespace vorl::testing {

class TCatalogueFixture : public TWindowsFixture {
protected:
  explicit TCatalogueFixture(bool ReadOnly = false) : TWindowsFixture(ReadOnly) {}

  // Opens the window of `Kind` (nutrients or ingredients) from the main
  // menu; it becomes `form`.
  TCatalogueForm* Open(int Kind);
  // Makes the list row of that name current.
  void Select(const char* Name);
  // Shows tab `Index` ("Nutrientes" 0, "Precios" 1).
  void ShowTab(int Index);
  // Presses the key with the focus in `Focus`.
  static void Press(QWidget* Focus, const QKeySequence& Key);
  static void ClickTitle(TDbGrid* Grid, int Column);
  // Object names of the window's enabled actions, sorted.
  static QStringList Enabled(QWidget* Form);
  // What the event loop does before it waits: posted events, then the
  // actions' enabling rules.
  static void Idle();
  // Types `Text` into column `Column` of the grid's current row, through
  // the in-place editor.
  static void Type(TDbGrid* Grid, int Column, const QString& Text);
  static QLineEdit* Editor(TDbGrid* Grid);
  static void DoubleClick(TDbGrid* Grid, int Row, int Column);
  static void SetClipboard(const QString& Text);
  static QString Clipboard();
  // The stored value of nutrient N in ingredient I; none without a row.
  std::optional<Currency> Value(std::int32_t I, std::int32_t N);
  // Every value of nutrient N, by ingredient; every value of ingredient I, by nutrient.
  std::map<std::int32_t, std::int64_t> ValuesOfNutrient(std::int32_t N);
  std::map<std::int32_t, std::int64_t> ValuesOfIngredient(std::int32_t I);
  // Names of a grid's rows, in order.
  static QStringList Names(const TSqlTableModel& Model);

  TCatalogueForm* form = nullptr;
};

}  // namespace vorl::testing
