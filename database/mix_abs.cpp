#include "mix_abs.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "cn_from_sol.h"
#include "database_error.h"
#include "operation_helpers.h"
#include "sql_functions.h"
#include "stored_date.h"
#include "tdm_kfx.h"

namespace vorl {
namespace {

bool IsEquality(Currency min, Currency max) { return min == max && !min.IsZero(); }

// Positions of codes: the first position given for a code wins. A table
// indexed by code when the codes are close together (they are row ids),
// a sorted list otherwise.
class TIdPositions {
public:
  explicit TIdPositions(std::vector<std::pair<std::int32_t, std::int32_t>> entries) {
    if (entries.empty()) return;
    auto [lo, hi] = std::minmax_element(entries.begin(), entries.end());
    const std::int64_t span = static_cast<std::int64_t>(hi->first) - lo->first + 1;
    if (span <= 4096 || span <= 16 * static_cast<std::int64_t>(entries.size())) {
      base_ = lo->first;
      table_.assign(static_cast<std::size_t>(span), kAbsent);
      for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        table_[static_cast<std::size_t>(it->first - base_)] = it->second;
      dense_ = true;
      return;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
    sorted_ = std::move(entries);
  }

  // The position of `code`, or nullopt when it is not listed.
  std::optional<std::int32_t> Find(std::int32_t code) const {
    if (dense_) {
      const std::int64_t at = static_cast<std::int64_t>(code) - base_;
      if (at < 0 || at >= static_cast<std::int64_t>(table_.size())) return std::nullopt;
      const std::int32_t p = table_[static_cast<std::size_t>(at)];
      if (p == kAbsent) return std::nullopt;
      return p;
    }
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), code,
                               [](const auto& e, std::int32_t c) { return e.first < c; });
    if (it == sorted_.end() || it->first != code) return std::nullopt;
    return it->second;
  }

private:
  static constexpr std::int32_t kAbsent = std::numeric_limits<std::int32_t>::min();
  bool dense_ = false;
  std::int64_t base_ = 0;
  std::vector<std::int32_t> table_;
  std::vector<std::pair<std::int32_t, std::int32_t>> sorted_;
};

// Receives (IdI, IdN, Valor) and stores Valor at the ingredient's column
// and the nutrient's row; values of other ingredients or nutrients are left.
class TMatrixSink : public db::TRowSink {
public:
  TMatrixSink(TContenido& matrix, std::vector<std::pair<std::int32_t, std::int32_t>> columns,
              std::vector<std::pair<std::int32_t, std::int32_t>> rows)
      : matrix_(matrix), columns_(std::move(columns)), rows_(std::move(rows)) {}

  void Row(int, sqlite3_value** v) override {
    // The rows come ingredient by ingredient: look its column up once.
    const std::int32_t ingredient = ops::ValueId(v[0]);
    if (!lastColumn_ || ingredient != lastIngredient_) {
      lastIngredient_ = ingredient;
      lastColumn_ = columns_.Find(ingredient);
    }
    const std::optional<std::int32_t> col = *lastColumn_;
    if (!col) return;
    const auto row = rows_.Find(ops::ValueId(v[1]));
    if (!row) return;
    double value = 0;
    switch (sqlite3_value_type(v[2])) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: value = Currency::FromRaw(sqlite3_value_int64(v[2])).ToDouble(); break;
      default:
        // Amounts are stored as whole fixed-point integers. A value of a
        // nutrient the formula does not use is not needed; the first one
        // needed is named once the statement is done.
        if (*row > 0 && problem_.empty()) problem_ = NotAnAmount(*row, *col, v[2]);
        return;
    }
    matrix_.Mat(*row, *col) = value;
  }

  // The value another tool stored as no amount, with its item; empty when
  // every value read was an amount.
  const std::string& Problem() const { return problem_; }

private:
  std::string NotAnAmount(std::int32_t row, std::int32_t col, sqlite3_value* v) const {
    const bool blob = sqlite3_value_type(v) == SQLITE_BLOB;
    const unsigned char* t = blob ? nullptr : sqlite3_value_text(v);
    const std::string_view text =
        t ? std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)))
          : std::string_view();
    return db::NotAnAmountText("El valor de «" + matrix_.NN[static_cast<std::size_t>(row)] + "» en «" +
                                   matrix_.NI[static_cast<std::size_t>(col)] + "»",
                               "Vals", "Valor", blob, text) +
           " Escriba de nuevo ese valor en la ventana de insumos y vuelva a calcular.";
  }


  TContenido& matrix_;
  TIdPositions columns_;
  TIdPositions rows_;
  std::int32_t lastIngredient_ = 0;
  std::optional<std::optional<std::int32_t>> lastColumn_;  // empty before the first row
  std::string problem_;
};

}  // namespace

std::string LocaleDateTimeText(const std::tm& when, bool withTime) {
  std::locale user = std::locale::classic();
  try {
    user = std::locale("");
  } catch (const std::runtime_error&) {
    // An environment naming a locale that is not installed: plain C texts.
  }
  std::ostringstream text;
  text.imbue(user);
  text << std::put_time(&when, withTime ? "%x %X" : "%x");
  return text.str();
}

// --- TContF ---

TContF::TContF(TMixABS& AMix) : Mix(&AMix) {
  Ys = 0;
  for (const auto& r : AMix.IngredientRows())
    if (r.Usar > 0) ++Ys;
  Xs = 0;
  for (const auto& r : AMix.NutrientRows())
    if (r.Usar > 0) ++Xs;
}

void TContF::CargarDatos() {
  const auto& ins = Mix->IngredientRows();
  const auto& nut = Mix->NutrientRows();
  const std::int32_t IdF = ins.empty() ? 0 : ins.front().IdF;
  std::int32_t b = 0;
  for (const auto& r : ins) {
    if (r.Usar <= 0) continue;
    ++b;
    CI[static_cast<std::size_t>(b)] = r.IdI;
    NI[static_cast<std::size_t>(b)] = r.Nombre;
  }
  std::int32_t c = 0;
  for (const auto& r : nut) {
    if (r.Usar <= 0) continue;
    ++c;
    NN[static_cast<std::size_t>(c)] = r.Nombre;
    NU[static_cast<std::size_t>(c)] = r.Unidad;
    CN[static_cast<std::size_t>(c)] = r.IdN;
  }
  if (Ys == 0) return;

  // Positions as GetInsItem and GetNutItem give them (the first of equal ids);
  // nutrients of the working formula that are not in use land in row 0, any
  // other nutrient is not read at all.
  std::vector<std::pair<std::int32_t, std::int32_t>> columns, rows;
  for (std::int32_t e = 1; e <= Ys; ++e) columns.emplace_back(CI[static_cast<std::size_t>(e)], e);
  for (std::int32_t x = 1; x <= Xs; ++x) rows.emplace_back(CN[static_cast<std::size_t>(x)], x);
  for (const auto& r : nut)
    if (r.Usar <= 0) rows.emplace_back(r.IdN, 0);
  // What the matrix depends on besides Vals: the positions of the codes
  // (the used nutrients come first, Xs of them, then those not in use).
  std::vector<std::int32_t> key;
  key.reserve(columns.size() + rows.size() + 2);
  key.push_back(Ys);
  key.push_back(Xs);
  for (const auto& [code, at] : columns) key.push_back(code);
  for (const auto& [code, at] : rows) key.push_back(code);
  const std::optional<std::uint32_t> version = Mix->MatrixDataVersion();
  TdmKFX& dm = Mix->Module();
  if (version) {
    const TdmKFX::TKeptMatrix* kept = dm.KeptMatrix();
    if (kept && kept->dataVersion == *version && kept->key == key && kept->values.size() == M.size()) {
      M = kept->values;
      return;
    }
  }
  TMatrixSink sink(*this, columns, rows);

  // The whole matrix in one statement: every value of an ingredient in use,
  // handed to the sink inside the statement instead of stepped row by row.
  TKeptQuery kept(dm,
                  "SELECT VORL_EACH(?, I.IdI, V.IdN, V.Valor) FROM temp.TRI I "
                  "JOIN Vals V ON V.IdI = I.IdI WHERE I.IdF = ? AND I.Usar > 0");
  db::Statement& st = *kept;
  const db::TBoundRowSink bound(st.Handle(), 1, sink);
  st.Bind(2, IdF);
  st.Step();
  if (!sink.Problem().empty()) throw db::StoredAmountError(sink.Problem());
  if (version) dm.KeepMatrix({*version, std::move(key), M});
}

// --- TMixABS ---

TMixABS::TMixABS(const TMezclaData& Data, const TFormulaQueries& Queries)
    : TMixObject(Data), q_(Queries) {
  // Results go to D.tIdM; the rows come from the queries' copy: they must agree.
  if (Data.tIdM != Queries.WorkingId())
    throw std::invalid_argument("La copia de trabajo del motor y la de las consultas difieren.");
  Module().CargarPrecioNyU(Data.Precio, PxName, PxUni);
}

TMixABS::~TMixABS() {
  CN = nullptr;
  content_.reset();
}

void TMixABS::InicializaData() {
  // One read of the file for the three statements: they see the same data,
  // and the file is locked and checked once.
  sqlite3* handle = Module().Db().Handle();
  const bool own = sqlite3_get_autocommit(handle) != 0;
  db::Transaction reading(Module().Db());
  insRows_ = q_.Ingredients();
  nutRows_ = q_.Nutrients();
  // The file's data version as this read sees it. Inside a caller's
  // transaction its own uncommitted writes may not show in it: no kept
  // matrix there.
  matrixVersion_.reset();
  unsigned int version = 0;
  if (own && sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK)
    matrixVersion_ = version;
  CN = nullptr;
  content_ = std::make_unique<TContF>(*this);
  content_->GenerarMatrices();
  try {
    content_->CargarDatos();
  } catch (...) {
    matrixVersion_.reset();
    throw;
  }
  matrixVersion_.reset();
  CN = content_.get();
  reading.Commit();
  MarkStored();
}

bool TMixABS::StoredIsCurrent() const {
  return storedMark_ >= 0 && sqlite3_total_changes64(Module().Db().Handle()) == storedMark_;
}

void TMixABS::MarkStored() { storedMark_ = sqlite3_total_changes64(Module().Db().Handle()); }

void TMixABS::CargarInsumos() {
  InsCol.Clear();
  insStored_.clear();
  if (!content_) {
    // Read apart from the matrix: no record of what the copy holds.
    insRows_ = q_.Ingredients();
    storedMark_ = -1;
  }
  for (const auto& r : insRows_) {
    if (r.Usar <= 0) continue;
    insStored_.push_back({r.IdI, r.Resul, r.Usar, r.UsarExact});
    TInsumo& item = InsCol.Add();
    item.Codigo = r.IdI;
    item.Restric.Min = r.Min.value_or(Currency());
    item.Nombre = r.Nombre;
    item.Restric.Max = r.Max.value_or(kNoIngredientMaximum);
    item.Precio = r.Valor.value_or(Currency());
    item.EsEq = IsEquality(item.Restric.Min, item.Restric.Max);
  }
}

std::unique_ptr<TNutCol> TMixABS::CargarNutrientes() {
  if (!content_) {
    nutRows_ = q_.Nutrients();
    storedMark_ = -1;
  }
  nutStored_.clear();
  auto col = std::make_unique<TNutCol>();
  for (const auto& r : nutRows_) {
    if (r.Usar <= 0) continue;
    nutStored_.push_back({r.IdN, r.Resul, r.Usar, r.UsarExact});
    TNutriente& item = col->Add();
    item.Codigo = r.IdN;
    item.Nombre = r.Nombre;
    item.Unidad = r.Unidad;
    item.Restric.Min = r.Min.value_or(Currency());
    item.Restric.Max = r.Max.value_or(Currency());
    item.EsEq = IsEquality(item.Restric.Min, item.Restric.Max);
  }
  return col;
}

void TMixABS::GuardarResultados() {
  // What EditarRISol and EditarRNSol do, each on one statement kept while the
  // file is open: preparing statements per solve would cost more than the solve.
  // A row already holding its result and state is left as it is; the stored
  // copy comes out the same, and most rows keep theirs between solves.
  // One transaction with the date and the cost: the copy shows either all of
  // this solve or none of it, and its results are again those of its cost.
  TdmKFX& dm = Module();
  const bool current = StoredIsCurrent();
  auto unchanged = [current](const std::vector<TStoredResult>& stored, std::size_t k,
                             const auto& item) {
    if (!current || k >= stored.size()) return false;
    const TStoredResult& s = stored[k];
    return s.Exact && s.Id == item.Codigo && s.Resul && *s.Resul == item.Solucion &&
           s.Usar == item.Est;
  };
  {
    db::Transaction transaction(dm.Db());
    if (stamp_) q_.StampSolve(stamp_->when, stamp_->cost);
    {
      TKeptQuery withResults(dm, "UPDATE temp.TF SET ConResul = 1 WHERE Id = ? AND ConResul <> 1");
      withResults->BindAll(D.tIdM).Execute();
    }
    {
      TKeptQuery ins(dm, "UPDATE temp.TRI SET Resul = ?, Usar = ? WHERE IdF = ? AND IdI = ?");
      std::size_t k = 0;
      for (const auto& p : InsCol)
        if (!unchanged(insStored_, k++, *p))
          ins->BindAll(p->Solucion, p->Est, D.tIdM, p->Codigo).Execute();
    }
    if (NutCol) {
      TKeptQuery nut(dm, "UPDATE temp.TRN SET Resul = ?, Usar = ? WHERE IdF = ? AND IdN = ?");
      std::size_t k = 0;
      for (const auto& p : *NutCol)
        if (!unchanged(nutStored_, k++, *p))
          nut->BindAll(p->Solucion, p->Est, D.tIdM, p->Codigo).Execute();
    }
    transaction.Commit();
  }
  stamp_.reset();
  // What is stored now, for a later save of the same load.
  auto keep = [](std::vector<TStoredResult>& stored, const auto& col) {
    std::size_t k = 0;
    for (const auto& p : col) {
      if (k < stored.size() && stored[k].Id == p->Codigo)
        stored[k] = {p->Codigo, p->Solucion, p->Est, true};
      ++k;
    }
  };
  keep(insStored_, InsCol);
  if (NutCol) keep(nutStored_, *NutCol);
  MarkStored();
}

void TMixABS::SetFFecha() {
  stamp_.reset();
  if (Module().ReadOnly()) return;
  const std::time_t now = clock_ ? clock_() : std::time(nullptr);
  stamp_ = TStamp{StoredDateTimeText(now), Sol};
}

std::string TMixABS::GetFNombre() {
  auto row = q_.Formula();
  return row ? row->Nombre : std::string();
}

std::string TMixABS::GetFFechaStr() {
  auto row = q_.Formula();
  if (!row || !row->Fecha || row->Fecha->empty()) return {};
  std::tm when{};
  if (!ParseStoredDateTime(*row->Fecha, when)) return *row->Fecha;
  const bool withTime = when.tm_hour != 0 || when.tm_min != 0 || when.tm_sec != 0;
  return dateText_ ? dateText_(when, withTime) : LocaleDateTimeText(when, withTime);
}

void TMixABS::SaveToIns(std::int32_t Insumo) {
  TdmKFX& dm = Module();
  db::Transaction transaction(dm.Db());
  TCNFromSol content(dm, InsCol, D.IdG);
  content.ProcesaContNutricional();
  for (std::int32_t r = 1; r <= content.Xs; ++r)
    dm.AddValor(Insumo, content.CN[static_cast<std::size_t>(r)],
                Currency::FromDouble(content.Suma[static_cast<std::size_t>(r)]));
  transaction.Commit();
}

std::int32_t TMixABS::SaveAsNewIns(const std::string& Nombre) {
  TdmKFX& dm = Module();
  db::Transaction transaction(dm.Db());
  const std::int32_t id = dm.NuevoInsumo(Nombre);
  SaveToIns(id);
  transaction.Commit();
  return id;
}

}  // namespace vorl
