/*
 * Runs a statement through dmKFX and reads its whole result into a TRowSet. Parameters are bound
 * by position from 1 according to their variant type, the column names are collected, and then
 * every row is stepped through, each cell stored by SQLite's column type. KfxRowSource hands out
 * one shared instance, created on the first call.
 */
#include "widgets/kfx_row_source.h"

#include <sqlite3.h>

#include "tdm_kfx.h"

namespace vorl {

TRowSet TKfxRowSource::Fetch(const QString& Sql, const std::vector<TCell>& Params) {
  // Throws when no database module is open, before any statement is built.
  if (!dmKFX) throw db::DatabaseError("No hay una base de datos abierta.");
  db::Statement q = dmKFX->NewQuery(Sql.toStdString());
  int position = 0;
  for (const TCell& p : Params) {
    ++position;
    // Positions start at 1; a cell holding none of int64, double or QString binds NULL.
    if (auto i = std::get_if<std::int64_t>(&p)) q.Bind(position, *i);
    else if (auto d = std::get_if<double>(&p)) q.Bind(position, *d);
    else if (auto s = std::get_if<QString>(&p)) q.Bind(position, s->toStdString());
    else q.Bind(position, nullptr);
  }
  TRowSet set;
  const int n = q.ColumnCount();
  for (int c = 0; c < n; ++c) set.Names << QString::fromStdString(q.ColumnName(c));
  // Everything is read now: no statement stays open behind a grid.
  while (q.Step()) {
    // Each cell is default-constructed; NULL columns leave it that way.
    std::vector<TCell> row(n);
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(q.Handle(), c)) {
        case SQLITE_INTEGER: row[c] = q.ColumnInt64(c); break;
        case SQLITE_FLOAT: row[c] = q.ColumnDouble(c); break;
        case SQLITE_NULL: break;
        // Text and blob columns are both read through ColumnText into a QString.
        default: row[c] = QString::fromStdString(q.ColumnText(c)); break;
      }
    }
    set.Rows.push_back(std::move(row));
  }
  return set;
}

std::shared_ptr<TRowSource> KfxRowSource() {
  // The function-local static is created on the first call, and every caller shares it.
  static auto source = std::make_shared<TKfxRowSource>();
  return source;
}

}  // namespace vorl
