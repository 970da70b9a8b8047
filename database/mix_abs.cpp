#include "mix_abs.h"

#include <cstdio>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "cn_from_sol.h"
#include "operation_helpers.h"
#include "stored_date.h"
#include "tdm_kfx.h"

namespace vorl {
namespace {

const Currency kNoIngredientMaximum = Currency::FromInt(100);

bool IsEquality(Currency min, Currency max) { return min == max && !min.IsZero(); }

std::string StoredDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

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
  std::unordered_map<std::int32_t, std::int32_t> column, row;
  for (std::int32_t e = Ys; e >= 1; --e) column[CI[static_cast<std::size_t>(e)]] = e;
  for (const auto& r : nut)
    if (r.Usar <= 0) row.emplace(r.IdN, 0);
  for (std::int32_t x = Xs; x >= 1; --x) row[CN[static_cast<std::size_t>(x)]] = x;

  // The whole matrix in one statement: every value of an ingredient in use.
  TKeptQuery kept(Mix->Module(),
                  "SELECT V.IdI, V.IdN, V.Valor FROM temp.TRI I JOIN Vals V ON V.IdI = I.IdI "
                  "WHERE I.IdF = ? AND I.Usar > 0");
  db::Statement& st = *kept;
  st.Bind(1, IdF);
  while (st.Step()) {
    auto col = column.find(ops::ColumnId(st, 0));
    if (col == column.end()) continue;
    auto at = row.find(ops::ColumnId(st, 1));
    if (at == row.end()) continue;
    Mat(at->second, col->second) = st.ColumnCurrency(2).ToDouble();
  }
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
  insRows_ = q_.Ingredients();
  nutRows_ = q_.Nutrients();
  CN = nullptr;
  content_ = std::make_unique<TContF>(*this);
  content_->GenerarMatrices();
  content_->CargarDatos();
  CN = content_.get();
}

void TMixABS::CargarInsumos() {
  InsCol.Clear();
  if (!content_) insRows_ = q_.Ingredients();
  for (const auto& r : insRows_) {
    if (r.Usar <= 0) continue;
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
  if (!content_) nutRows_ = q_.Nutrients();
  auto col = std::make_unique<TNutCol>();
  for (const auto& r : nutRows_) {
    if (r.Usar <= 0) continue;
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
  // One transaction: the copy shows either all of this solve or none of it.
  TdmKFX& dm = Module();
  db::Transaction transaction(dm.Db());
  {
    TKeptQuery ins(dm, "UPDATE temp.TRI SET Resul = ?, Usar = ? WHERE IdF = ? AND IdI = ?");
    for (const auto& p : InsCol) ins->BindAll(p->Solucion, p->Est, D.tIdM, p->Codigo).Execute();
  }
  if (NutCol) {
    TKeptQuery nut(dm, "UPDATE temp.TRN SET Resul = ?, Usar = ? WHERE IdF = ? AND IdN = ?");
    for (const auto& p : *NutCol) nut->BindAll(p->Solucion, p->Est, D.tIdM, p->Codigo).Execute();
  }
  transaction.Commit();
}

void TMixABS::SetFFecha() {
  if (Module().ReadOnly()) return;
  const std::time_t now = clock_ ? clock_() : std::time(nullptr);
  q_.StampSolve(StoredDate(now), Sol);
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
