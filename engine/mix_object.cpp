/*
 * Builds the least-cost tableau for one formula and drives the whole solve. MezclarMinimoCosto
 * loads the data, counts rows and columns, allocates every array once, fills the tableau, then
 * solves, reads out and stores. The counters must be complete before CrearMatrices sizes anything.
 * The builders share the cursors Vx, Xx, Ax and Fx, so the 100 % row is built first as row 1,
 * ingredient rows follow and nutrient rows come last. Columns run ingredients 1..Kv, then slack
 * and surplus columns, then artificials, and column Colsb holds the right-hand sides.
 */
#include "mix_object.h"

#include <algorithm>

#include "helpers.h"

namespace vorl {
namespace {

const Currency kHundred = Currency::FromInt(100);

// Content / 100 rounded to 0.0001, halves to even: the coefficient of an
// ingredient in a nutrient row.
double NutrientCoefficient(Currency content) {
  // C++ division truncates toward zero, so the remainder carries the sign of raw and each sign
  // needs its own branch. Example: content 12.3450 gives q 1234 and r 50; q is even, so the result
  // is 0.1234. Content 12.3550 gives q 1235, which is odd, so the result is 0.1236.
  std::int64_t raw = content.Raw();
  std::int64_t q = raw / 100, r = raw % 100;
  if (r > 50 || (r == 50 && (q % 2 != 0))) ++q;
  else if (r < -50 || (r == -50 && (q % 2 != 0))) --q;
  return Currency::FromRaw(q).ToDouble();
}

void CheckLimits(const TNutriente& item) {
  // Currency() is zero. The check runs for each item while counting, so a negative limit stops the
  // run before any array is allocated.
  if (item.Restric.Min < Currency() || item.Restric.Max < Currency())
    throw ERangeError("Error: Restricción negativa en " + item.Nombre + ".");
}

}  // namespace

TMixObject::TMixObject(const TMezclaData& Data)
    : D(Data), NutCol(std::make_unique<TNutCol>()) {}

TMixObject::~TMixObject() = default;

double TMixObject::GetValueBase(double F) { return F; }

void TMixObject::MezclarMinimoCosto() {
  // Nothing of an earlier run may leak into this one.
  SolOpt = SolAlt2 = false;
  Sol = Currency();
  ErrorStr.clear();
  NutSolError.reset();
  InsSolError.reset();
  RecCol.Clear();
  InicializaData();
  CargarInsumos();
  NutCol = CargarNutrientes();
  // An empty collection stands in for a null result, because every later step dereferences NutCol.
  if (!NutCol) NutCol = std::make_unique<TNutCol>();

  // ContarInsumos zeroes the counters, so it must run first; the next two calls only add to them.
  ContarInsumos();
  ContarNutrientes();
  ContarRestriccion100();
  CrearMatrices();

  // These are the next ingredient column, the next slack or surplus column, the next artificial
  // column and the next row. InitVarMatrices sets them, and each builder advances them in turn.
  std::int32_t Vx, Xx, Ax, Fx;
  InitVarMatrices(Vx, Xx, Ax, Fx);
  Restriccion100AMatrices(Vx, Xx, Ax, Fx);
  DataInsAMatrices(Vx, Xx, Ax, Fx);
  DataNutAMatrices(Vx, Xx, Ax, Fx);

  ProcMainLeastCost();

  GetSolucion();
  SetFFecha();
  GuardarResultados();
  GetMatrizErrores();
}

void TMixObject::ContarInsumos() {
  // Maximizar is the total of the mix in percent, the right-hand side of row 1.
  Kv = Kx = Ka = Fils = 0;
  Maximizar = kHundred;
  // Only whether the maxima reach 100 matters, and a maximum of 100 or more
  // bounds nothing: each counts for at most 100, so the sum never overflows.
  std::int64_t sumOfMaxima = 0;
  for (const auto& p : InsCol) {
    const TInsumo& item = *p;
    CheckLimits(item);
    // Example: maxima of 30, 50 and 200 sum to 30 + 50 + 100 = 180, which passes. Maxima of 30 and
    // 50 alone sum to 80 and throw.
    sumOfMaxima += std::min(item.Restric.Max, kHundred).Raw();
    ++Kv;
    // An equality needs a single row with an artificial, and no slack or surplus column.
    if (item.EsEq) {
      ++Ka;
      ++Fils;
    } else {
      if (!item.Restric.Min.IsZero()) {
        ++Ka;
        ++Kx;
        ++Fils;
      }
      // A maximum of 0 is a real limit: the ingredient must stay out.
      if (item.Restric.Max < kHundred) {
        ++Kx;
        ++Fils;
      }
    }
  }
  // nrIns counts the ingredient rows; with row 1 added later they occupy rows 2..nrIns+1, and
  // nutrient rows start at nrIns+2.
  nrIns = Fils;
  if (Kv == 0) throw ERangeError("Error: Se intentó mezclar una fórmula sin insumos");
  if (sumOfMaxima < kHundred.Raw())
    throw ERangeError("Error: La suma de máximos es menor al 100% en la lista de insumos.");
}

void TMixObject::ContarNutrientes() {
  for (const auto& p : *NutCol) {
    TNutriente& item = *p;
    CheckLimits(item);
    // The same rule the row builder applies, so counts and rows agree.
    item.EsEq = item.Restric.Min == item.Restric.Max && !item.Restric.Min.IsZero();
    if (item.EsEq) {
      ++Ka;
      ++Fils;
    } else {
      if (!item.Restric.Min.IsZero()) {
        ++Ka;
        ++Kx;
        ++Fils;
      }
      // Unlike an ingredient's, a nutrient maximum of 0 means no maximum and adds no row.
      if (item.Restric.Max > Currency()) {
        ++Kx;
        ++Fils;
      }
    }
  }
}

void TMixObject::ContarRestriccion100() {
  // Row 1, the 100 % total, has one artificial and no slack.
  ++Ka;
  ++Fils;
}

void TMixObject::CrearMatrices() {
  Cols = Ka + Kv + Kx;
  Colsb = Cols + 1;
  // Each extent gets one extra entry because the arrays are 1-based and entry 0 is unused.
  const auto cols = static_cast<std::size_t>(Colsb) + 1;
  const auto rows = static_cast<std::size_t>(Fils) + 1;
  const auto kv = static_cast<std::size_t>(Kv) + 1;
  const auto nuts = static_cast<std::size_t>(NutCol->Count());
  M.Resize(Colsb, Fils);
  // M is known to be all zero here, so the first InitVarMatrices may skip clearing it.
  tableauZero_ = true;
  // Every array of the solve in three blocks: one allocation each.
  doubles_.assign(5 * cols + rows + 2 * kv + nuts, 0.0);
  ints_.assign(5 * cols + 2 * rows + 3 * kv + nuts, 0);
  floats_.assign(2 * kv + rows, 0.0f);
  std::size_t at = 0;
  auto takeD = [&](std::size_t n) { auto sp = std::span<double>(doubles_).subspan(at, n); at += n; return sp; };
  C = takeD(cols);
  Z = takeD(cols);
  Zt = takeD(cols);
  work_ = takeD(cols);
  rowCost_ = takeD(rows);
  P = takeD(kv);
  coef_ = takeD(kv);
  nutContent_ = takeD(nuts);
  at = 0;
  auto takeI = [&](std::size_t n) { auto sp = std::span<std::int32_t>(ints_).subspan(at, n); at += n; return sp; };
  for (int k = 1; k <= 5; ++k) C1[k] = takeI(cols);
  V = takeI(rows);
  B = takeI(rows);
  I = takeI(kv);
  basicScratch_ = takeI(kv);
  // insPos_ and nutPos_ are 0-based by collection position, unlike the 1-based arrays, so insPos_
  // gets exactly Kv entries.
  insPos_ = takeI(kv - 1);
  nutPos_ = takeI(nuts);
  at = 0;
  auto takeF = [&](std::size_t n) { auto sp = std::span<float>(floats_).subspan(at, n); at += n; return sp; };
  // SP[0] stays empty; only SP[1] and SP[2] are used.
  SP[1] = takeF(kv);
  SP[2] = takeF(kv);
  SNI = takeF(rows);
}

void TMixObject::PositionsOfCodes() {
  std::fill(insPos_.begin(), insPos_.end(), 0);
  std::fill(nutPos_.begin(), nutPos_.end(), 0);
  // Without a content matrix, every position stays 0.
  if (CN == nullptr) return;
  for (std::int32_t k = 0; k < InsCol.Count(); ++k)
    insPos_[static_cast<std::size_t>(k)] = CN->GetInsItem(InsCol.Items(k).Codigo);
  for (std::int32_t n = 0; n < NutCol->Count(); ++n)
    nutPos_[static_cast<std::size_t>(n)] = CN->GetNutItem(NutCol->Items(n).Codigo);
}

void TMixObject::ResetRowItems() {
  for (auto& p : InsCol) {
    // Row links of an earlier build are cleared; the builders set them again for the rows they
    // create.
    p->Filas = DosInt{};
    p->Usado = DosBool{};
  }
  for (auto& p : *NutCol) {
    p->Filas = DosInt{};
    p->Usado = DosBool{};
  }
}

void TMixObject::InitVarMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax,
                                 std::int32_t& Fx) {
  OrdCol.Clear();
  // Vx is incremented before use, so the first ingredient takes column 1. The first slack follows
  // the Kv ingredients, and the first artificial follows the Kx slack and surplus columns.
  Vx = 0;
  Xx = Kv + 1;
  Ax = Kv + Kx + 1;
  Fx = 1;
  if (!tableauZero_) M.Clear();  // a rebuild starts from zeros too
  tableauZero_ = false;
  for (std::int32_t j = 1; j <= Colsb; ++j) {
    Z[static_cast<std::size_t>(j)] = 0;
    C[static_cast<std::size_t>(j)] = 0;
  }
  // A B entry of 0 marks a row without a slack or surplus column.
  std::fill(V.begin(), V.end(), 0);
  std::fill(B.begin(), B.end(), 0);
  ResetRowItems();
}

namespace {
// Records where a slack, surplus or artificial column comes from.
void Origin(std::span<std::int32_t> (&c1)[6], std::int32_t col, std::int32_t kind,
            std::int32_t code, std::int32_t row, std::int32_t limit, std::int32_t position) {
  const auto c = static_cast<std::size_t>(col);
  // C1[1] holds the kind of item (1 for the total, 2 for an ingredient, 3 for a nutrient) and
  // C1[2] its code. C1[3] holds the row, C1[4] the limit kind (6, 7 or 8) and C1[5] the position
  // in the collection. Recomendaciones reads these back to name an unmet limit.
  c1[1][c] = kind;
  c1[2][c] = code;
  c1[3][c] = row;
  c1[4][c] = limit;
  c1[5][c] = position;
}

// The column kinds of a limit's row, as their origin records them.
constexpr std::int32_t kMinLimit = 6, kMaxLimit = 7, kEqLimit = 8;

// Gives row Fx an artificial column that starts basic at cost 1.
void AddArtificial(TMixObject& mix, std::int32_t& Ax, std::int32_t Fx, std::int32_t kind,
                   std::int32_t code, std::int32_t limit, std::int32_t position) {
  // Cost 1 on the artificial is the phase-1 cost. The artificial starts as the row's basic column.
  mix.M(Ax, Fx) = 1.0;
  mix.C[static_cast<std::size_t>(Ax)] = 1.0;
  mix.V[static_cast<std::size_t>(Fx)] = Ax;
  Origin(mix.C1, Ax, kind, code, Fx, limit, position);
  ++Ax;
}

// Gives a minimum's row Fx its surplus column.
void AddSurplus(TMixObject& mix, std::int32_t& Xx, std::int32_t Fx, std::int32_t kind,
                std::int32_t code, std::int32_t position) {
  // The surplus column enters the row as -1, x - s + a = min, and is recorded in B but is not made
  // basic.
  mix.M(Xx, Fx) = -1.0;
  mix.B[static_cast<std::size_t>(Fx)] = Xx;
  Origin(mix.C1, Xx, kind, code, Fx, kMinLimit, position);
  ++Xx;
}

// Gives a maximum's row Fx its slack column, which starts basic.
void AddSlack(TMixObject& mix, std::int32_t& Xx, std::int32_t Fx, std::int32_t kind,
              std::int32_t code, std::int32_t position) {
  // Entering as +1 and basic, the slack meets x + s = max from the start, so a maximum row needs
  // no artificial.
  mix.M(Xx, Fx) = 1.0;
  mix.V[static_cast<std::size_t>(Fx)] = Xx;
  mix.B[static_cast<std::size_t>(Fx)] = Xx;
  Origin(mix.C1, Xx, kind, code, Fx, kMaxLimit, position);
  ++Xx;
}
}  // namespace

void TMixObject::Restriccion100AMatrices(std::int32_t&, std::int32_t&, std::int32_t& Ax,
                                         std::int32_t& Fx) {
  // Each ingredient column gets coefficient 1, so the row says the amounts sum to Maximizar.
  for (std::int32_t j = 1; j <= Kv; ++j) M(j, Fx) = 1.0;
  AddArtificial(*this, Ax, Fx, 1, 0, 0, 0);
  M(Colsb, Fx) = Maximizar.ToDouble();
  ++Fx;
}

void TMixObject::DataInsAMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax,
                                  std::int32_t& Fx) {
  for (std::int32_t pos = 0; pos < InsCol.Count(); ++pos) {
    TInsumo& item = InsCol.Items(pos);
    ++Vx;
    I[static_cast<std::size_t>(Vx)] = item.Codigo;
    P[static_cast<std::size_t>(Vx)] = item.Precio.ToDouble();
    if (item.EsEq) {
      M(Vx, Fx) = 1.0;
      AddArtificial(*this, Ax, Fx, 2, item.Codigo, kEqLimit, pos);
      M(Colsb, Fx) = item.Restric.Min.ToDouble();
      item.Filas.Min = Fx;
      item.Usado.Min = true;
      ++Fx;
      continue;
    }
    // One ingredient may get both a minimum row and a maximum row; Filas.Min and Filas.Max record
    // which rows they are.
    if (!item.Restric.Min.IsZero()) {
      M(Vx, Fx) = 1.0;
      AddSurplus(*this, Xx, Fx, 2, item.Codigo, pos);
      AddArtificial(*this, Ax, Fx, 2, item.Codigo, kMinLimit, pos);
      M(Colsb, Fx) = item.Restric.Min.ToDouble();
      item.Filas.Min = Fx;
      item.Usado.Min = true;
      ++Fx;
    }
    if (item.Restric.Max < kHundred) {
      M(Vx, Fx) = 1.0;
      AddSlack(*this, Xx, Fx, 2, item.Codigo, pos);
      M(Colsb, Fx) = item.Restric.Max.ToDouble();
      item.Filas.Max = Fx;
      item.Usado.Max = true;
      ++Fx;
    }
  }
}

void TMixObject::CalculaNutrientes(TNutCol& ListaNut, const TInsCol& ListaIns) {
  for (std::int32_t n = 0; n < ListaNut.Count(); ++n) {
    TNutriente& nut = ListaNut.Items(n);
    // Each nutrient's content is the sum of content × amount, divided by 100. Example: content 20
    // in an ingredient at 50 gives 1000 / 100 = 10. Without CN, every nutrient gets 0.
    float sum = 0;
    if (CN != nullptr)
      for (const auto& ins : ListaIns)
        if (!ins->Solucion.IsZero())  // a zero amount adds exactly nothing
          sum += static_cast<float>(CN->GetIN(ins->Codigo, nut.Codigo).ToDouble() *
                                  ins->Solucion.ToDouble());
    nut.Solucion = Currency::FromDoubleOrZero(static_cast<double>(sum) / 100.0);
  }
}

void TMixObject::DataNutAMatrices(std::int32_t&, std::int32_t& Xx, std::int32_t& Ax,
                                  std::int32_t& Fx) {
  PositionsOfCodes();
  // The content already present in the loaded amounts becomes SolIni, and the limits below are
  // reduced by it.
  CalculaNutrientes(*NutCol, InsCol);
  // Contents as amounts, kept for the read-out.
  const auto kv = static_cast<std::size_t>(Kv);
  // content_ is laid out row by row: nutrient n, column t, is entry n × Kv + t - 1.
  content_.assign(static_cast<std::size_t>(NutCol->Count()) * kv, Currency());
  if (CN != nullptr)
    for (std::size_t n = 0; n < nutPos_.size(); ++n)
      for (std::size_t t = 0; t < kv; ++t)
        content_[n * kv + t] = CN->GetINAt(nutPos_[n], insPos_[t]);
  std::span<double> coef = coef_;
  for (std::int32_t pos = 0; pos < NutCol->Count(); ++pos) {
    TNutriente& item = NutCol->Items(pos);
    item.EsEq = item.Restric.Min == item.Restric.Max && !item.Restric.Min.IsZero();
    item.SolIni = item.Solucion.ToDouble();
    const Currency solIni = item.Solucion;
    // A row is built only while its limit lies above the content already present, and its
    // right-hand side is the room that remains. Example: a minimum of 18 with 5 present gives a
    // right-hand side of 13.
    const bool eqRow = item.EsEq && item.Restric.Min > solIni;
    const bool minRow = !item.EsEq && !item.Restric.Min.IsZero() && item.Restric.Min > solIni;
    const bool maxRow = !item.EsEq && item.Restric.Max > Currency() && item.Restric.Max > solIni;
    // A nutrient without a row keeps Filas at 0 from ResetRowItems.
    if (!eqRow && !minRow && !maxRow) continue;

    // The coefficients are computed once per nutrient and shared by its minimum and maximum rows.
    for (std::int32_t t = 1; t <= Kv; ++t)
      coef[static_cast<std::size_t>(t)] =
          NutrientCoefficient(content_[static_cast<std::size_t>(pos) * kv + static_cast<std::size_t>(t - 1)]);
    auto fillCoefficients = [&](std::int32_t row) {
      for (std::int32_t t = 1; t <= Kv; ++t) M(t, row) = coef[static_cast<std::size_t>(t)];
    };

    if (eqRow) {
      fillCoefficients(Fx);
      AddArtificial(*this, Ax, Fx, 3, item.Codigo, kEqLimit, pos);
      M(Colsb, Fx) = (item.Restric.Min - solIni).ToDouble();
      item.Filas.Min = item.Filas.Max = Fx;
      item.Usado.Min = item.Usado.Max = true;
      // Once a row is built, Solucion is reset to 0, while SolIni keeps the starting content.
      item.Solucion = Currency();
      ++Fx;
      continue;
    }
    if (minRow) {
      fillCoefficients(Fx);
      AddSurplus(*this, Xx, Fx, 3, item.Codigo, pos);
      AddArtificial(*this, Ax, Fx, 3, item.Codigo, kMinLimit, pos);
      M(Colsb, Fx) = (item.Restric.Min - solIni).ToDouble();
      item.Filas.Min = Fx;
      item.Usado.Min = true;
      item.Solucion = Currency();
      ++Fx;
    }
    if (maxRow) {
      fillCoefficients(Fx);
      AddSlack(*this, Xx, Fx, 3, item.Codigo, pos);
      M(Colsb, Fx) = (item.Restric.Max - solIni).ToDouble();
      item.Filas.Max = Fx;
      item.Usado.Max = true;
      item.Solucion = Currency();
      ++Fx;
    }
  }
}

void TMixObject::AcortarMatriz() {
  // The right-hand sides are copied into column Colsb - Ka, the first artificial column, and the
  // Ka artificial columns are dropped by shrinking Cols and Colsb. Example: Kv 4, Kx 3, Ka 2 gives
  // Colsb 10; the sides move to column 8, Cols becomes 7 and Colsb becomes 8.
  for (std::int32_t row = 1; row <= Fils; ++row) M(Colsb - Ka, row) = M(Colsb, row);
  Cols = Kv + Kx;
  Colsb = Cols + 1;
}

}  // namespace vorl
