#pragma once
// One table model for every data grid of the program: the rows of one SQL
// statement of the database module, read into memory (no cursor stays open),
// with a current row, location by key, fixed-point columns shown as "0.0000",
// tick-box columns, odd-row shading and a bold title on the sorted column.
// Each window configures it (statement, sort lines, columns) instead of
// writing its own model.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "currency.h"

namespace vorl {

// A value read from or bound to a statement. Fixed-point amounts travel as
// their raw integer (value x 10 000).
using TCell = std::variant<std::monostate, std::int64_t, double, QString>;

struct TRowSet {
  QStringList Names;                     // field names, in statement order
  std::vector<std::vector<TCell>> Rows;  // one value per field
};

// Runs a statement with positional parameters and hands back every row.
class TRowSource {
public:
  virtual ~TRowSource() = default;
  virtual TRowSet Fetch(const QString& Sql, const std::vector<TCell>& Params) = 0;
};

enum class TColumnKind { Text, Integer, Float, Amount, Tick };

struct TColumnDef {
  QString Field;  // name of the statement's field
  QString Title;  // column title
  TColumnKind Kind = TColumnKind::Text;
  bool Visible = true;
  bool ReadOnly = true;
  int Width = 0;  // pixels; 0: as wide as its title and its texts
};

// Background of the rows with an odd record number (counted from 1).
inline const QColor kOddRowColour(185, 209, 234);

class TSqlTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  // The text of a field as the clipboard copy gives it.
  static constexpr int FieldTextRole = Qt::UserRole + 1;
  // The raw value of a field (TCell in a QVariant-friendly form).
  static constexpr int RawValueRole = Qt::UserRole + 2;

  explicit TSqlTableModel(std::shared_ptr<TRowSource> Source, QObject* Parent = nullptr);

  // --- Statement ---
  // The statement as lines; `SortLine` is the index of the ORDER BY line
  // that SetSortLine replaces (-1: none).
  void SetSql(const QStringList& Lines, int SortLine = -1);
  void SetSortLine(const QString& Line);
  QString Sql() const { return lines_.join('\n'); }
  const QStringList& SqlLines() const { return lines_; }
  void SetParams(std::vector<TCell> Params) { params_ = std::move(Params); }
  void SetParam(std::size_t Index, TCell Value);
  void SetColumns(std::vector<TColumnDef> Columns);
  const std::vector<TColumnDef>& Columns() const { return columns_; }
  void SetSource(std::shared_ptr<TRowSource> Source) { source_ = std::move(Source); }

  // --- Opening ---
  // Runs the statement; the first row becomes current.
  void Open();
  void Close();
  bool Active() const { return active_; }
  // Reads the rows again and stays on the same key when it is still there,
  // otherwise on the same position.
  void Refresh();

  // --- Rows and the current row ---
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  int Current() const { return current_; }
  void SetCurrent(int Row);
  int FieldIndex(const QString& Name) const;  // -1 when the statement has no such field
  const TCell& Field(int Row, int FieldIndex) const;
  TCell FieldByName(int Row, const QString& Name) const;
  // The key field decides where Refresh and LocateKey land (default: the first field).
  void SetKeyField(int Index) { keyField_ = Index; }
  std::optional<std::int64_t> KeyAt(int Row) const;
  std::optional<std::int64_t> CurrentKey() const { return KeyAt(current_); }
  // A row kept in memory only, until the statement is read again (a list
  // row being inserted in the grid); fields in statement order, missing
  // ones empty. It becomes the last row; returns its index.
  int AppendRow(std::vector<TCell> Row);
  // Changes one field of a row in memory only (typed into a row being edited).
  void SetField(int Row, int FieldIndex, TCell Value);
  // Moves to the first row whose key is `Key`; false (and no move) when none.
  bool LocateKey(std::int64_t Key);
  // First row whose text field `Name` matches `Text`; moves there when found.
  bool LocateText(const QString& FieldName, const QString& Text, bool CaseInsensitive,
                  bool PartialKey);
  // The first row from `From` on, going round past the end to the rows
  // before it, whose text field matches as LocateText does; -1 when none.
  int FindText(const QString& FieldName, const QString& Text, bool CaseInsensitive, bool PartialKey,
               int From) const;

  // Controls disabled: the grids are not told of current-row moves until
  // enabled again (a walk over the rows repaints once).
  void DisableControls() { ++disabled_; }
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }

  // --- Look ---
  void SetSortColumn(int Column);  // its title shows in bold; -1 for none
  int SortColumn() const { return sortColumn_; }
  void SetOddRowShading(bool On) { oddShading_ = On; }
  // Extra roles of a cell (status colours, struck-through names); an invalid
  // QVariant falls back to the model's own answer.
  using TRoleHook = std::function<QVariant(int Row, int Column, int Role)>;
  void SetRoleHook(TRoleHook Hook) { roleHook_ = std::move(Hook); }
  // Writes an edited or ticked cell through the database module; the model
  // refreshes afterwards (unless `RefreshAfter` is false: a hook that keeps
  // typed values in memory until they are posted). Errors are shown and the
  // cell keeps its value.
  using TEditHook = std::function<void(int Row, int Column, const QVariant& Value)>;
  void SetEditHook(TEditHook Hook, bool RefreshAfter = true) {
    editHook_ = std::move(Hook);
    refreshAfterEdit_ = RefreshAfter;
  }

  // The text of a cell as shown (amounts "0.0000" with the user's separator).
  QString CellText(int Row, int Column) const;

  // QAbstractTableModel
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;

signals:
  void CurrentChanged(int Row);

private:
  void Load();
  void BindColumns();
  void NotifyCurrent();

  std::shared_ptr<TRowSource> source_;
  QStringList lines_;
  int sortLine_ = -1;
  std::vector<TCell> params_;
  std::vector<TColumnDef> columns_;
  std::vector<int> columnField_;  // field index of each column, -1 when missing
  QStringList names_;
  std::vector<std::vector<TCell>> rows_;
  bool active_ = false;
  int current_ = -1;
  int keyField_ = 0;
  int disabled_ = 0;
  bool currentPending_ = false;
  int sortColumn_ = -1;
  bool oddShading_ = true;
  TRoleHook roleHook_;
  TEditHook editHook_;
  bool refreshAfterEdit_ = true;
};

// The model's controls off for a scope: the grids repaint once when the work
// on its rows is done, also after a failure. Nothing for a null model.
class TControlsOff {
public:
  explicit TControlsOff(TSqlTableModel* Model) : model_(Model) {
    if (model_) model_->DisableControls();
  }
  ~TControlsOff() {
    if (model_) model_->EnableControls();
  }
  TControlsOff(const TControlsOff&) = delete;
  TControlsOff& operator=(const TControlsOff&) = delete;

private:
  TSqlTableModel* model_;
};

// The text of a value with the conventions of the grids.
QString CellToText(const TCell& Cell, TColumnKind Kind);
// The amount a cell of an amount column holds; nothing for NULL.
std::optional<Currency> CellAmount(const TCell& Cell);

}  // namespace vorl
