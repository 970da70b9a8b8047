#include "widgets/restriction_grid.h"
#include "widgets/row_id.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <algorithm>

#include "formula_queries.h"
#include "widgets/grid_columns.h"
#include "widgets/grid_helpers.h"
#include "shell/guard.h"
#include "helpers.h"
#include "widgets/kfx_row_source.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {

std::vector<TColumnDef> IngredientColumns() {
  // Positions matter: FitColumns and CellRole pick columns by the kCol constants, not by field
  // name.
  return {{"Usar", U("Usar"), TColumnKind::Tick, true, true, 38},
          {"Nombre", U("Insumo"), TColumnKind::Text, true, true, 170},
          {"Valor", U("Precio"), TColumnKind::Amount, true, true, 76},
          {"Min", U("R. Mínima"), TColumnKind::Amount, true, true, 84},
          {"Resul", U("Resultado"), TColumnKind::Amount, false, true, 84},
          {"Max", U("R. Máxima"), TColumnKind::Amount, true, true, 84}};
}

// Unidad takes the slot that Valor has in the ingredient grid, so the name, minimum, result and
// maximum keep the same positions in both grids.
std::vector<TColumnDef> NutrientColumns() {
  return {{"Usar", U("Usar"), TColumnKind::Tick, true, true, 38},
          {"Nombre", U("Nutriente"), TColumnKind::Text, true, true, 170},
          {"Unidad", U("Unidad"), TColumnKind::Text, true, true, 60},
          {"Min", U("R. Mínima"), TColumnKind::Amount, true, true, 84},
          {"Resul", U("Resultado"), TColumnKind::Amount, false, true, 84},
          {"Max", U("R. Máxima"), TColumnKind::Amount, true, true, 84}};
}

// The statement of a grid as lines; line 4 is the ORDER BY clause.
QStringList StatementLines(TRestrictionGrid::TKind Kind, std::int32_t Code) {
  const std::string sql = Kind == TRestrictionGrid::TKind::Ingredients ? IngredientRestrictionsSql(Code)
                                                                       : NutrientRestrictionsSql(Code);
  // Split on line breaks, so each clause of the statement becomes one entry.
  return QString::fromStdString(sql).split('\n');
}

}  // namespace

TRestrictionGrid::TRestrictionGrid(TKind Kind, QWidget* Parent)
    : TCellGrid(Parent), kind_(Kind), query_(new TSqlTableModel(KfxRowSource(), this)) {
  setObjectName(Kind == TKind::Ingredients ? "dbgI" : "dbgN");
  query_->SetSql(StatementLines(Kind, kDefaultRestrictionOrder), 4);
  query_->SetColumns(Kind == TKind::Ingredients ? IngredientColumns() : NutrientColumns());
  // The key of a row is its item: IdI or IdN, the second field.
  query_->SetKeyField(1);
  query_->SetRoleHook([this](int Row, int Column, int Role) { return CellRole(Row, Column, Role); });

  std::vector<QString> lines;
  // One clause per code from 0 through 11, in code order; ClauseCode searches the same range.
  for (std::int32_t code = 0; code < 12; ++code) lines.push_back(StatementLines(Kind, code)[4]);
  SetSortLines(std::move(lines));

  horizontalHeader()->setHighlightSections(false);
  // Enter on "Usar" switches the limit off: Tab lands on the minimum.
  SetEntryColumn(kColMin);
  FreezeColumnsThrough(kColNombre);
  SetCellModel(query_);
  // After the grid's own column setup, which reads the rows' widths again.
  connect(query_, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
}

bool TRestrictionGrid::viewportEvent(QEvent* e) {
  // Also when a scroll bar comes or goes.
  if (e->type() == QEvent::Resize) FitColumns();
  return TCellGrid::viewportEvent(e);
}

void TRestrictionGrid::FitColumns() {
  // Example: a viewport 600 wide whose visible number columns need 420 gives the name 180, unless
  // the name itself needs more.
  int numbers = 0;
  for (int c = 0; c < query_->columnCount(); ++c) {
    // The name column is skipped here and sized last from what is left; hidden columns take no
    // width.
    if (c == kColNombre || isColumnHidden(c)) continue;
    const int w = ColumnNeed(*this, c);
    setColumnWidth(c, w);
    numbers += w;
  }
  // Names whole before the numbers: on a narrow screen the grid scrolls.
  setColumnWidth(kColNombre, std::max(ColumnNeed(*this, kColNombre), viewport()->width() - numbers));
}

void TRestrictionGrid::OpenOn(std::int32_t Tid, std::int32_t Px) {
  // The ingredient statement takes Px and then Tid, the nutrient statement only Tid; the
  // parameters bind in this order.
  if (kind_ == TKind::Ingredients)
    query_->SetParams({TCell(std::int64_t{Px}), TCell(std::int64_t{Tid})});
  else
    query_->SetParams({TCell(std::int64_t{Tid})});
  query_->Open();
}

std::int32_t TRestrictionGrid::ClauseCode() const {
  const QString line = query_->SqlLines().value(4);
  // An unmatched clause line falls back to kDefaultRestrictionOrder.
  for (std::int32_t code = 0; code < 12; ++code)
    if (StatementLines(kind_, code)[4] == line) return code;
  return kDefaultRestrictionOrder;
}

void TRestrictionGrid::SortByTitle(int Column) {
  // An empty list keeps its order and its titles.
  if (query_->IsEmpty()) return;
  std::int32_t order = SortOrder();
  // The current order is toggled for the clicked column and applied as a whole.
  ToggleSortOrder(Column, order);
  ApplySortOrder(order);
}

void TRestrictionGrid::SetCatalogueErrors(std::optional<std::vector<std::int32_t>> Ids) {
  catErrors_ = std::move(Ids);
  // Only the name column is repainted, because in CellRole the catalogue errors affect only
  // kColNombre.
  if (query_->rowCount() > 0)
    emit query_->dataChanged(query_->index(0, kColNombre), query_->index(query_->rowCount() - 1, kColNombre));
}

void TRestrictionGrid::ShowResultColumn(bool Value) {
  auto cols = query_->Columns();
  // Nothing changes when the column definition and the view's hidden state already both match
  // Value.
  if (cols[kColResul].Visible == Value && isColumnHidden(kColResul) != Value) return;
  cols[kColResul].Visible = Value;
  // Taken before SetColumns, which reads the rows again; without a current cell the column falls
  // back to 0.
  const int row = query_->Current();
  const int col = std::max(0, currentIndex().column());
  query_->SetColumns(std::move(cols));
  // New columns read the rows again; the current row stays the selected one.
  if (row >= 0)
    selectionModel()->setCurrentIndex(query_->index(row, col),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FitColumns();
}

std::optional<std::int32_t> TRestrictionGrid::ItemId(int Row) const {
  // A negative Row means the model's current row, as in Status and RowAt.
  return RowId(query_->KeyAt(Row < 0 ? query_->Current() : Row));
}

std::int32_t TRestrictionGrid::Status(int Row) const {
  const TCell c = query_->FieldByName(Row < 0 ? query_->Current() : Row, "Usar");
  // A Usar cell that holds anything but an integer, NULL included, gives status 0, which CellRole
  // shows grey.
  if (auto i = std::get_if<std::int64_t>(&c)) return static_cast<std::int32_t>(*i);
  return 0;
}

std::optional<TRestrictionRow> TRestrictionGrid::RowAt(int Row) const {
  const int r = Row < 0 ? query_->Current() : Row;
  const auto id = ItemId(r);
  // A row whose key gives no id yields no row at all.
  if (!id) return std::nullopt;
  auto amount = [&](const char* field) { return CellAmount(query_->FieldByName(r, field)); };
  TRestrictionRow row;
  row.Id = *id;
  const TCell name = query_->FieldByName(r, "Nombre");
  if (auto s = std::get_if<QString>(&name)) row.Nombre = *s;
  // Only ingredient rows have a price; nutrient rows leave Valor as TRestrictionRow sets it.
  if (kind_ == TKind::Ingredients) row.Valor = amount("Valor");
  row.Min = amount("Min");
  row.Resul = amount("Resul");
  row.Max = amount("Max");
  row.Usar = Status(r);
  // NULL is no limit; anything else that reads as no amount is not one.
  auto isAmount = [&](const std::optional<Currency>& read, const char* field) {
    // Example: text "abc" in Min reads as no amount and is not NULL, so MinIsAmount is false; a
    // NULL Min also reads as no amount but stays true.
    return read || std::holds_alternative<std::monostate>(query_->FieldByName(r, field));
  };
  row.MinIsAmount = isAmount(row.Min, "Min");
  row.MaxIsAmount = isAmount(row.Max, "Max");
  return row;
}

Currency TRestrictionGrid::MinOf(const TRestrictionRow& R) const { return R.Min.value_or(Currency()); }

Currency TRestrictionGrid::MaxOf(const TRestrictionRow& R) const {
  // A missing ingredient maximum becomes kNoIngredientMaximum, while a missing nutrient maximum
  // becomes 0, which CellRole shows empty.
  return R.Max.value_or(kind_ == TKind::Ingredients ? kNoIngredientMaximum : Currency());
}

std::optional<Currency> TRestrictionGrid::EditorMinOf(const TRestrictionRow& R) const {
  // A limit whose cell is not an amount reaches the editor as empty instead of the default from
  // MinOf.
  if (!R.MinIsAmount) return std::nullopt;
  return MinOf(R);
}

std::optional<Currency> TRestrictionGrid::EditorMaxOf(const TRestrictionRow& R) const {
  if (!R.MaxIsAmount) return std::nullopt;
  return MaxOf(R);
}

QVariant TRestrictionGrid::CellRole(int Row, int Column, int Role) const {
  // A nutrient maximum of 0 is no maximum: empty, as a missing one, on the
  // screen and on the clipboard alike.
  if ((Role == Qt::DisplayRole || Role == Qt::EditRole || Role == TSqlTableModel::FieldTextRole) &&
      kind_ == TKind::Nutrients && Column == kColMax) {
    const auto max = CellAmount(query_->FieldByName(Row, "Max"));
    // Only a maximum that reads as exactly zero is replaced by an empty string; other values
    // return an invalid QVariant, like every case this hook does not handle.
    if (max && max->IsZero()) return QString();
    return {};
  }
  // Roles other than text colour, background and font get nothing from this hook.
  if (Role != Qt::ForegroundRole && Role != Qt::BackgroundRole && Role != Qt::FontRole) return {};
  const std::int32_t status = Status(Row);
  // A switched-off limit is grey and nothing else.
  if (status == 0)
    return Role == Qt::ForegroundRole ? QVariant(kUnusedTextColour) : QVariant();

  switch (Column) {
    case kColNombre: {
      const auto id = ItemId(Row);
      // Only rows whose id is in the catalogue error list get the colour and the strike-out; other
      // rows keep their defaults.
      if (!id || !VarArrayContains(catErrors_, *id)) return {};
      if (Role == Qt::ForegroundRole) return kNotInCatalogueColour;
      if (Role == Qt::FontRole) {
        QFont f = font();
        f.setStrikeOut(true);
        return f;
      }
      return {};
    }
    case kColMin:
      if (Role != Qt::BackgroundRole) return {};
      // Status 6 colours both the minimum and the maximum with kViolatedColour, and status 9
      // colours both with kBindingColour.
      if (status == 4 || status == 6) return kViolatedColour;
      if (status == 7 || status == 9) return kBindingColour;
      return {};
    case kColResul:
      if (Role == Qt::ForegroundRole)
        return (status == 4 || status == 5 || status == 6) ? kViolatedColour : kResultColour;
      if (Role == Qt::FontRole) {
        QFont f = font();
        f.setBold(true);
        return f;
      }
      return {};
    case kColMax:
      if (Role != Qt::BackgroundRole) return {};
      // Together with the minimum's cases, status 5 marks only the maximum and status 4 only the
      // minimum.
      if (status == 5 || status == 6) return kViolatedColour;
      if (status == 8 || status == 9) return kBindingColour;
      return {};
    default:
      return {};
  }
}

}  // namespace vorl
