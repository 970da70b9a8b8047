/*
 * Keeps the rows of one statement in memory behind a Qt table model and shows each configured
 * column by its kind. Load fetches through the row source and rebinds the columns to fields by
 * name. Open, Refresh and Close then place the current row and announce it through CurrentChanged,
 * which is held back while controls are off. Edits reach the database only through the edit hook
 * that setData calls.
 */
#include "widgets/sql_table_model.h"

#include <QFont>

#include "currency.h"
#include "shell/guard.h"
#include "helpers.h"

namespace vorl {

namespace {

const TCell kNull;

// Whole reals and integer texts count too: 3.0 and "42" give 3 and 42, while 3.5, "4.2" and NULL
// give nothing.
std::optional<std::int64_t> AsInteger(const TCell& c) {
  if (auto i = std::get_if<std::int64_t>(&c)) return *i;
  if (auto d = std::get_if<double>(&c)) {
    // Only whole numbers inside the 64-bit range count as keys.
    if (*d >= -9.2e18 && *d <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(*d)) == *d)
      return static_cast<std::int64_t>(*d);
    return std::nullopt;
  }
  if (auto s = std::get_if<QString>(&c)) {
    bool ok = false;
    qlonglong v = s->toLongLong(&ok);
    if (ok) return v;
  }
  return std::nullopt;
}

// Only a nonzero integer-like value ticks: "1" and 2.0 are ticked, while NULL, "True" and 0 are
// not.
bool IsTicked(const TCell& c) {
  if (auto i = AsInteger(c)) return *i != 0;
  return false;
}

// Fifteen significant digits in the shortest form, with the user's separator: 0.1 is "0,1" under a
// comma.
QString DoubleText(double d) {
  QString s = QString::number(d, 'g', 15);
  if (FormatSettings.DecimalSeparator != '.') s.replace('.', QChar(FormatSettings.DecimalSeparator));
  return s;
}

}  // namespace

QString CellToText(const TCell& Cell, TColumnKind Kind) {
  if (std::holds_alternative<std::monostate>(Cell)) return {};
  switch (Kind) {
    case TColumnKind::Amount:
      if (auto i = std::get_if<std::int64_t>(&Cell))
        return QString::fromStdString(Currency::FromRaw(*i).ToString(FormatSettings.DecimalSeparator));
      // A real or a text that another tool stored where an amount belongs is
      // no amount: shown empty, never at another scale. The window that
      // needs it says where it is.
      return {};
    case TColumnKind::Tick:
      return IsTicked(Cell) ? QStringLiteral("True") : QStringLiteral("False");
    default:
      break;
  }
  // Other kinds print the raw value, so an amount read as Text shows 12500, not 1.2500.
  if (auto i = std::get_if<std::int64_t>(&Cell)) return QString::number(*i);
  if (auto d = std::get_if<double>(&Cell)) return DoubleText(*d);
  return std::get<QString>(Cell);
}

TSqlTableModel::TSqlTableModel(std::shared_ptr<TRowSource> Source, QObject* Parent)
    : QAbstractTableModel(Parent), source_(std::move(Source)) {}

void TSqlTableModel::SetSql(const QStringList& Lines, int SortLine) {
  lines_ = Lines;
  // With three lines, SortLine 3 becomes -1, and SetSortLine then changes nothing.
  sortLine_ = (SortLine >= 0 && SortLine < Lines.size()) ? SortLine : -1;
}

void TSqlTableModel::SetSortLine(const QString& Line) {
  if (sortLine_ >= 0) lines_[sortLine_] = Line;
}

void TSqlTableModel::SetParam(std::size_t Index, TCell Value) {
  // Index 2 on an empty list gives NULL, NULL, Value.
  if (params_.size() <= Index) params_.resize(Index + 1);
  params_[Index] = std::move(Value);
}

void TSqlTableModel::SetColumns(std::vector<TColumnDef> Columns) {
  beginResetModel();
  columns_ = std::move(Columns);
  BindColumns();
  endResetModel();
}

// Runs after every Load because field positions come from the last names read; before any Load
// every column maps to -1 and shows empty.
void TSqlTableModel::BindColumns() {
  columnField_.assign(columns_.size(), -1);
  for (std::size_t c = 0; c < columns_.size(); ++c) columnField_[c] = FieldIndex(columns_[c].Field);
}

void TSqlTableModel::Load() {
  // Read everything first: a failing statement leaves the model as it was.
  TRowSet set = source_ ? source_->Fetch(Sql(), params_) : TRowSet{};
  beginResetModel();
  names_ = std::move(set.Names);
  rows_ = std::move(set.Rows);
  // Padding every row to the field count keeps any bound field index in range, as the direct
  // indexing in FindText needs.
  for (auto& r : rows_) r.resize(names_.size());
  active_ = true;
  BindColumns();
  endResetModel();
}

void TSqlTableModel::Open() {
  Load();
  current_ = rows_.empty() ? -1 : 0;
  NotifyCurrent();
}

void TSqlTableModel::Close() {
  beginResetModel();
  rows_.clear();
  active_ = false;
  endResetModel();
  // Announced even when it was already -1.
  current_ = -1;
  NotifyCurrent();
}

void TSqlTableModel::Refresh() {
  if (!active_) {
    Open();
    return;
  }
  // Example: row 5 with key 17 goes to wherever key 17 now is; if key 17 is gone and three rows
  // are left, clamp(5, 0, 2) gives row 2.
  const auto key = CurrentKey();
  const int oldRow = current_;
  Load();
  current_ = -1;
  if (key) {
    for (int r = 0; r < RecordCount(); ++r)
      if (KeyAt(r) == key) {
        current_ = r;
        break;
      }
  }
  if (current_ < 0 && !rows_.empty()) current_ = std::clamp(oldRow, 0, RecordCount() - 1);
  NotifyCurrent();
}

void TSqlTableModel::SetCurrent(int Row) {
  // Out-of-range rows are ignored, -1 means no current row, and the same row announces nothing.
  if (Row < -1 || Row >= RecordCount()) return;
  if (Row == current_) return;
  current_ = Row;
  NotifyCurrent();
}

void TSqlTableModel::NotifyCurrent() {
  // While controls are off only the flag is set, so many moves yield one CurrentChanged that
  // carries the final row.
  if (disabled_ > 0) {
    currentPending_ = true;
    return;
  }
  currentPending_ = false;
  emit CurrentChanged(current_);
}

void TSqlTableModel::EnableControls() {
  // Disable calls nest: only the call that brings the count to zero announces, and a call at zero
  // does nothing.
  if (disabled_ > 0 && --disabled_ == 0 && currentPending_) NotifyCurrent();
}

int TSqlTableModel::FieldIndex(const QString& Name) const {
  for (int i = 0; i < names_.size(); ++i)
    if (names_[i].compare(Name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

const TCell& TSqlTableModel::Field(int Row, int FieldIndex) const {
  // Missing rows or fields, including -1 from an absent column, get the shared empty cell.
  if (Row < 0 || Row >= RecordCount() || FieldIndex < 0 ||
      FieldIndex >= static_cast<int>(rows_[Row].size()))
    return kNull;
  return rows_[Row][FieldIndex];
}

TCell TSqlTableModel::FieldByName(int Row, const QString& Name) const {
  return Field(Row, FieldIndex(Name));
}

std::optional<std::int64_t> TSqlTableModel::KeyAt(int Row) const {
  return AsInteger(Field(Row, keyField_));
}

int TSqlTableModel::AppendRow(std::vector<TCell> Row) {
  // Padded or cut to the field count and added with row-insert signals rather than a reset; the
  // current row stays where it was.
  Row.resize(names_.size());
  const int row = RecordCount();
  beginInsertRows({}, row, row);
  rows_.push_back(std::move(Row));
  endInsertRows();
  return row;
}

void TSqlTableModel::SetField(int Row, int FieldIndex, TCell Value) {
  if (Row < 0 || Row >= RecordCount() || FieldIndex < 0 || FieldIndex >= static_cast<int>(rows_[Row].size()))
    return;
  rows_[Row][FieldIndex] = std::move(Value);
  // Every column bound to that field is repainted, since several columns may show the same field.
  for (std::size_t c = 0; c < columnField_.size(); ++c)
    if (columnField_[c] == FieldIndex) emit dataChanged(index(Row, static_cast<int>(c)), index(Row, static_cast<int>(c)));
}

bool TSqlTableModel::LocateKey(std::int64_t Key) {
  for (int r = 0; r < RecordCount(); ++r)
    if (KeyAt(r) == Key) {
      SetCurrent(r);
      return true;
    }
  return false;
}

bool TSqlTableModel::LocateText(const QString& FieldName, const QString& Text, bool CaseInsensitive,
                                bool PartialKey) {
  const int r = FindText(FieldName, Text, CaseInsensitive, PartialKey, 0);
  if (r < 0) return false;
  SetCurrent(r);
  return true;
}

int TSqlTableModel::FindText(const QString& FieldName, const QString& Text, bool CaseInsensitive, bool PartialKey,
                             int From) const {
  const int f = FieldIndex(FieldName);
  const int n = RecordCount();
  if (f < 0 || n == 0) return -1;
  const auto cs = CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // A From past the end, or below zero, starts at row 0; with five rows and From 3 the rows tried
  // are 3, 4, 0, 1, 2. Fields compare by their Text-kind text.
  const int start = std::clamp(From, 0, n) % n;
  for (int i = 0; i < n; ++i) {
    const int r = (start + i) % n;
    const QString value = CellToText(rows_[r][f], TColumnKind::Text);
    if (PartialKey ? value.startsWith(Text, cs) : value.compare(Text, cs) == 0) return r;
  }
  return -1;
}

void TSqlTableModel::SetSortColumn(int Column) {
  const int old = sortColumn_;
  sortColumn_ = Column;
  // Both the old and the new title are refreshed, so the bold moves from one to the other.
  if (old >= 0) emit headerDataChanged(Qt::Horizontal, old, old);
  if (Column >= 0) emit headerDataChanged(Qt::Horizontal, Column, Column);
}

QString TSqlTableModel::CellText(int Row, int Column) const {
  if (Column < 0 || Column >= static_cast<int>(columns_.size())) return {};
  return CellToText(Field(Row, columnField_[Column]), columns_[Column].Kind);
}

int TSqlTableModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : RecordCount();
}

int TSqlTableModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TSqlTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= RecordCount() || Index.column() >= columnCount()) return {};
  const int row = Index.row(), col = Index.column();
  if (roleHook_) {
    QVariant v = roleHook_(row, col, Role);
    if (v.isValid()) return v;
  }
  const TColumnDef& def = columns_[col];
  const TCell& cell = Field(row, columnField_[col]);
  switch (Role) {
    case Qt::DisplayRole:
      return def.Kind == TColumnKind::Tick ? QVariant() : QVariant(CellText(row, col));
    case Qt::EditRole:
    case FieldTextRole:
      return CellText(row, col);
    case RawValueRole:
      if (auto i = std::get_if<std::int64_t>(&cell)) return QVariant::fromValue<qlonglong>(*i);
      if (auto d = std::get_if<double>(&cell)) return *d;
      if (auto s = std::get_if<QString>(&cell)) return *s;
      return {};
    case Qt::CheckStateRole:
      if (def.Kind == TColumnKind::Tick) return IsTicked(cell) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      if (def.Kind == TColumnKind::Amount || def.Kind == TColumnKind::Integer ||
          def.Kind == TColumnKind::Float)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      if (def.Kind == TColumnKind::Tick) return QVariant(Qt::AlignCenter);
      return {};
    case Qt::BackgroundRole:
      // Index 0 is record 1, so the even indexes are the odd records that get the shading.
      if (oddShading_ && row % 2 == 0) return kOddRowColour;
      return {};
    default:
      return {};
  }
}

QVariant TSqlTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount())
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  if (Role == Qt::DisplayRole) return columns_[Section].Title;
  if (Role == Qt::FontRole && Section == sortColumn_) {
    QFont f;
    f.setBold(true);
    return f;
  }
  return {};
}

Qt::ItemFlags TSqlTableModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TColumnDef& def = columns_[Index.column()];
  // Without an edit hook nothing is editable; tick columns become checkable rather than
  // text-editable.
  if (!def.ReadOnly && editHook_)
    f |= def.Kind == TColumnKind::Tick ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  return f;
}

bool TSqlTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid() || !editHook_ || columns_[Index.column()].ReadOnly) return false;
  const bool tick = columns_[Index.column()].Kind == TColumnKind::Tick;
  // A tick column accepts only check-state changes and the other columns only edit-role values, so
  // display-role writes are refused.
  if ((tick && Role != Qt::CheckStateRole) || (!tick && Role != Qt::EditRole)) return false;
  bool written = false;
  // written turns true only after the hook has returned, so a hook that throws reports false and
  // skips the refresh.
  Guard([&] {
    editHook_(Index.row(), Index.column(), Value);
    written = true;
    if (refreshAfterEdit_) Refresh();
  });
  return written;
}

std::optional<Currency> CellAmount(const TCell& Cell) {
  // Only an integer cell is an amount; a real or a text gives nothing, as NULL does.
  if (const auto* raw = std::get_if<std::int64_t>(&Cell)) return Currency::FromRaw(*raw);
  return std::nullopt;
}

}  // namespace vorl
