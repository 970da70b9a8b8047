#pragma once
// The two restriction grids of the formula window: ingredient limits with
// their prices (tag 0) and nutrient limits with their units (tag 1), over the
// working copy of one formula. The grid lays out its columns, hides the
// result column until a solve, sorts by title clicks and colours every limit
// by the status of the last solve.
#include <QColor>
#include <cstdint>
#include <optional>
#include <vector>

#include "currency.h"
#include "widgets/cell_grid.h"

namespace vorl {

// Column positions, the same in both grids.
inline constexpr int kColUsar = 0;
inline constexpr int kColNombre = 1;
inline constexpr int kColPrecioUnidad = 2;
inline constexpr int kColMin = 3;
inline constexpr int kColResul = 4;
inline constexpr int kColMax = 5;

// Colours of the limits: violated, binding, switched off, result, missing
// from the group's catalogue.
inline const QColor kViolatedColour(255, 0, 0);      // clRed
inline const QColor kBindingColour(255, 255, 0);     // clYellow
inline const QColor kUnusedTextColour(171, 171, 171);  // clAppWorkSpace
inline const QColor kResultColour(0, 102, 204);      // clHotLight
inline const QColor kNotInCatalogueColour(255, 255, 255);  // clHighlightText

// One row of a grid as the commands read it; empty amounts stay empty.
struct TRestrictionRow {
  std::int32_t Id = 0;  // IdI or IdN
  QString Nombre;
  std::optional<Currency> Valor;  // the ingredient's price
  std::optional<Currency> Min;
  std::optional<Currency> Resul;
  std::optional<Currency> Max;
  std::int32_t Usar = 0;
  // False when another tool stored a limit that is no amount: the grid shows
  // it empty, and so does the editor.
  bool MinIsAmount = true;
  bool MaxIsAmount = true;
};

class TRestrictionGrid : public TCellGrid {
  Q_OBJECT
public:
  enum class TKind { Ingredients = 0, Nutrients = 1 };

  explicit TRestrictionGrid(TKind Kind, QWidget* Parent = nullptr);

  TKind Kind() const { return kind_; }
  // The grid's tag: 0 ingredients, 1 nutrients.
  int Tag() const { return static_cast<int>(kind_); }
  TSqlTableModel& Query() { return *query_; }

  // Opens the restrictions of working copy `Tid`; `Px` is the group's price
  // nutrient (ingredient grid only).
  void OpenOn(std::int32_t Tid, std::int32_t Px);
  // The ORDER BY code in force (the grids open sorted by name).
  std::int32_t ClauseCode() const;
  // The title-click sort of column `Column`, as a click on its title does.
  void SortByTitle(int Column);

  // Ids restricted in the formula but missing from the group's catalogue:
  // their names are struck through.
  void SetCatalogueErrors(std::optional<std::vector<std::int32_t>> Ids);
  void ShowResultColumn(bool Value);
  bool ResultColumnShown() const { return !isColumnHidden(kColResul); }

  // Values of row `Row` (the current row when -1).
  std::optional<std::int32_t> ItemId(int Row = -1) const;
  std::int32_t Status(int Row = -1) const;
  // The whole row (the current row when -1); empty when there is none.
  std::optional<TRestrictionRow> RowAt(int Row = -1) const;
  // The limits the editor starts with: an empty minimum is 0; an empty
  // maximum is 100 for an ingredient, as the solve reads it, and no
  // maximum (0) for a nutrient.
  Currency MinOf(const TRestrictionRow& R) const;
  Currency MaxOf(const TRestrictionRow& R) const;
  // The same, but empty for a limit stored as no amount: the editor's box
  // starts empty, as the grid shows it.
  std::optional<Currency> EditorMinOf(const TRestrictionRow& R) const;
  std::optional<Currency> EditorMaxOf(const TRestrictionRow& R) const;

protected:
  bool viewportEvent(QEvent* e) override;

private:
  QVariant CellRole(int Row, int Column, int Role) const;
  // Every shown column whole: the numbers and the tick as wide as their
  // title and their widest text, the name the rest of the grid's width but
  // never less than its longest name.
  void FitColumns();

  TKind kind_;
  TSqlTableModel* query_;
  std::optional<std::vector<std::int32_t>> catErrors_;
};

}  // namespace vorl
