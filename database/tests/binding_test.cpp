// The engine bound to a formula's working copy, end to end on the sample
// poultry database: load through the window's queries, solve, results and
// states back into TRI/TRN, date and costs into TF, the alternative mix of
// an infeasible formula, equalities, and the solution stored as an ingredient.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cn_from_sol.h"
#include "formula_queries.h"
#include "kfx_test_support.h"
#include "mix_abs.h"
#include "mix_window_rows.h"
#include "pick_lists.h"
#include "fixed_clock.h"
#include "poultry_database.h"
#include "transaction.h"

using namespace vorl;
namespace names = vorl::fixtures::names;

namespace {

struct RowState {
  std::optional<Currency> min, max, resul;
  std::int32_t usar = 0;
};

class BindingTest : public dbtest::KfxTest {
protected:
  BindingTest() {
    path = folder.File("AVES.KFX");
    ids = fixtures::CreatePoultryDatabase(dm, path);
    host.Take();
  }

  // A formula window's first steps: working copy, states cleared.
  std::int32_t Open(std::int32_t formula) {
    const std::int32_t T = dm.GeneraFormulaTemporal(formula);
    dm.LimpiarState(T);
    return T;
  }
  TMezclaData Data(std::int32_t formula, std::int32_t T) {
    TMezclaData d;
    d.IdG = ids.Grupo;
    d.IdM = formula;
    d.Precio = ids.Precio;
    d.StrGrupo = names::Grupo;
    d.tIdM = T;
    return d;
  }
  std::unique_ptr<TMixABS> Solve(std::int32_t formula, std::int32_t T,
                                 std::int32_t insOrder = kDefaultRestrictionOrder) {
    TFormulaQueries q(dm, T, ids.Precio);
    q.SetOrder(insOrder, kDefaultRestrictionOrder);
    auto mix = std::make_unique<TMixABS>(Data(formula, T), q);
    mix->SetClock(fixtures::FixedClock);
    mix->MezclarMinimoCosto();
    return mix;
  }

  std::map<std::int32_t, RowState> Rows(const char* table, const char* key, std::int32_t T) {
    std::map<std::int32_t, RowState> rows;
    db::Statement st = dm.NewQuery(std::string("SELECT ") + key + ", \"Min\", \"Max\", Resul, Usar FROM temp." +
                                   table + " WHERE IdF = ?");
    st.Bind(1, T);
    while (st.Step())
      rows[st.ColumnInt(0)] = {st.ColumnOptCurrency(1), st.ColumnOptCurrency(2),
                               st.ColumnOptCurrency(3), st.ColumnInt(4)};
    return rows;
  }
  TFormulaRow Tf(std::int32_t T) { return *TFormulaQueries(dm, T, ids.Precio).Formula(); }
  Currency Value(std::int32_t I, std::int32_t N) { return dm.GetValor(I, N); }

  std::string path;
  fixtures::TPoultryIds ids;
};

// Every used row's state agrees with its result and limits.
void ExpectStatesMatchLimits(const std::map<std::int32_t, RowState>& rows, bool ingredient) {
  const Currency step = Currency::FromRaw(1);
  for (const auto& [id, r] : rows) {
    SCOPED_TRACE("id " + std::to_string(id) + " state " + std::to_string(r.usar));
    const Currency res = r.resul.value_or(Currency());
    const Currency min = r.min.value_or(Currency());
    const bool hasMax = ingredient ? r.max.value_or(Currency::FromInt(100)) < Currency::FromInt(100)
                                   : r.max.value_or(Currency()) > Currency();
    const Currency max = r.max.value_or(Currency());
    switch (r.usar) {
      case 2: EXPECT_EQ(res, Currency()); break;
      case 3:
        EXPECT_GT(res, min);
        if (hasMax) {
          EXPECT_LT(res, max);
        }
        break;
      case 7: EXPECT_LE((res - min).Raw() < 0 ? (min - res) : (res - min), step); break;
      case 8: EXPECT_LE((res - max).Raw() < 0 ? (max - res) : (res - max), step); break;
      case 9: EXPECT_EQ(min, max); break;
      default: ADD_FAILURE() << "unexpected state of a met formula";
    }
  }
}

TEST_F(BindingTest, StarterIsSolvedAndWrittenBack) {
  const Currency storedCost = Tf(Open(ids.Iniciador)).Valor;  // solved by the fixture
  ASSERT_GT(storedCost, Currency());
  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  ASSERT_TRUE(mix->SolOpt) << mix->ErrorStr;

  // TF: date of this solve, previous cost kept, new cost = the engine's.
  const TFormulaRow tf = Tf(T);
  EXPECT_EQ(tf.Fecha.value_or(""), "2026-03-09 14:30:05");
  EXPECT_EQ(tf.ValorPrev, storedCost);
  EXPECT_EQ(tf.Valor, mix->Sol);
  EXPECT_EQ(tf.Valor, storedCost);  // the same formula, the same cost

  // Ingredients: results add up to 100; cost = Σ price × amount / 100.
  auto ins = Rows("TRI", "IdI", T);
  const std::int32_t trigo = ids.Ins(names::Trigo);
  ASSERT_EQ(ins.count(trigo), 1u);
  EXPECT_EQ(ins[trigo].usar, 0) << "a row not in use is not touched";
  EXPECT_EQ(ins[trigo].resul.value_or(Currency()), Currency());
  ins.erase(trigo);
  Currency total;
  double cost = 0;
  for (const auto& [id, r] : ins) {
    total += r.resul.value_or(Currency());
    cost += Value(id, ids.Precio).ToDouble() * r.resul->ToDouble() / 100;
  }
  EXPECT_EQ(total, Currency::FromInt(100));
  EXPECT_NEAR(cost, tf.Valor.ToDouble(), 0.0005);
  ExpectStatesMatchLimits(ins, true);
  EXPECT_EQ(ins[ids.Ins(names::Premezcla)].usar, 7);  // premix at its minimum

  // Nutrients: every result is the mix's content computed from Vals.
  auto nut = Rows("TRN", "IdN", T);
  ASSERT_EQ(nut.size(), 9u);
  for (const auto& [n, r] : nut) {
    double content = 0;
    for (const auto& [i, ri] : ins) content += Value(i, n).ToDouble() * ri.resul->ToDouble() / 100;
    EXPECT_NEAR(r.resul->ToDouble(), content, std::max(0.002, content * 1e-5)) << "nutrient " << n;
  }
  ExpectStatesMatchLimits(nut, false);
  EXPECT_EQ(nut[ids.Nut(names::Energia)].usar, 7);

  // What the engine held is what the copy got.
  for (const auto& p : mix->InsCol) {
    EXPECT_EQ(ins[p->Codigo].resul, p->Solucion);
    EXPECT_EQ(ins[p->Codigo].usar, p->Est);
  }
}

TEST_F(BindingTest, SecondSolveMovesTheCostToPrevious) {
  const std::int32_t T = Open(ids.Crecimiento);
  EXPECT_EQ(Tf(T).Valor, Currency());
  auto first = Solve(ids.Crecimiento, T);
  ASSERT_TRUE(first->SolOpt) << first->ErrorStr;
  EXPECT_EQ(Tf(T).ValorPrev, Currency()) << "never solved: no previous cost";
  dm.EditarRN(T, ids.Nut(names::Proteina), Currency::FromInt(20), Currency::FromInt(21));
  auto second = Solve(ids.Crecimiento, T);
  EXPECT_EQ(Tf(T).ValorPrev, first->Sol);
  EXPECT_EQ(Tf(T).Valor, second->Sol);
  EXPECT_GE(second->Sol, first->Sol);
}

TEST_F(BindingTest, EqualitiesAreMet) {
  const std::int32_t T = Open(ids.Crecimiento);
  auto mix = Solve(ids.Crecimiento, T);
  ASSERT_TRUE(mix->SolOpt) << mix->ErrorStr;
  auto nut = Rows("TRN", "IdN", T);
  auto ins = Rows("TRI", "IdI", T);
  const RowState& ca = nut[ids.Nut(names::Calcio)];
  EXPECT_EQ(ca.usar, 9);
  EXPECT_NEAR(ca.resul->ToDouble(), 0.9, 0.0002);
  const RowState& premix = ins[ids.Ins(names::Premezcla)];
  EXPECT_EQ(premix.usar, 9);
  EXPECT_EQ(premix.resul, Currency::Parse("0.25"));
  ExpectStatesMatchLimits(nut, false);
  ExpectStatesMatchLimits(ins, true);
}

TEST_F(BindingTest, InfeasibleFormulaGivesTheAlternativeMix) {
  const std::int32_t T = Open(ids.Imposible);
  auto mix = Solve(ids.Imposible, T);
  EXPECT_FALSE(mix->SolOpt);
  ASSERT_EQ(mix->ErrorStr.rfind("Solución Alterna:\n", 0), 0u) << mix->ErrorStr;
  // One line per limit in error, each naming a nutrient or ingredient of the copy.
  std::vector<std::string> lines;
  for (std::size_t at = mix->ErrorStr.find('\n'); at != std::string::npos;) {
    const std::size_t next = mix->ErrorStr.find('\n', at + 1);
    lines.push_back(mix->ErrorStr.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  ASSERT_FALSE(lines.empty());
  auto nut = Rows("TRN", "IdN", T);
  int inError = 0;
  for (const auto& [n, r] : nut)
    if (r.usar == 4 || r.usar == 5 || r.usar == 6) ++inError;
  for (const auto& [i, r] : Rows("TRI", "IdI", T))
    if (r.usar == 4 || r.usar == 5 || r.usar == 6) ++inError;
  EXPECT_EQ(static_cast<int>(lines.size()), inError);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(line.rfind("Bajo en ", 0) == 0 || line.rfind("Alto en ", 0) == 0);
  }
  // The stored states say the same: what is short is below its minimum.
  for (const auto& p : *mix->NutCol) {
    if (!p->Error) continue;
    EXPECT_TRUE(nut[p->Codigo].usar == 4 || nut[p->Codigo].usar == 6) << p->Nombre;
  }
  // The alternative is still a whole mix, stored and dated.
  Currency total;
  for (const auto& [i, r] : Rows("TRI", "IdI", T)) total += r.resul.value_or(Currency());
  EXPECT_EQ(total, Currency::FromInt(100));
  EXPECT_EQ(Tf(T).Valor, mix->Sol);
}

TEST_F(BindingTest, ReadOnlyFileKeepsTfButStoresResults) {
  dm.CerrarKFX();
  dm.SetForceReadOnly(true);
  ASSERT_TRUE(dm.AbrirKFX(path));
  const std::int32_t T = Open(ids.Iniciador);
  const TFormulaRow before = Tf(T);
  auto mix = Solve(ids.Iniciador, T);
  ASSERT_TRUE(mix->SolOpt);
  const TFormulaRow after = Tf(T);
  EXPECT_EQ(after.Fecha, before.Fecha);
  EXPECT_EQ(after.Valor, before.Valor);
  EXPECT_EQ(after.ValorPrev, before.ValorPrev);
  auto ins = Rows("TRI", "IdI", T);
  EXPECT_GT(ins[ids.Ins(names::Maiz)].resul.value_or(Currency()), Currency());
  EXPECT_GE(ins[ids.Ins(names::Maiz)].usar, 2);
}

TEST_F(BindingTest, NameAndDateTexts) {
  const std::int32_t never = Open(ids.Imposible);
  TMixABS unsolved(Data(ids.Imposible, never), TFormulaQueries(dm, never, ids.Precio));
  EXPECT_EQ(unsolved.GetFNombre(), names::Imposible);
  EXPECT_EQ(unsolved.GetFFechaStr(), "") << "no date before the first solve";

  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  EXPECT_EQ(mix->GetFNombre(), names::Iniciador);
  EXPECT_FALSE(mix->GetFFechaStr().empty());
  mix->SetDateText([](const std::tm& t, bool withTime) {
    char text[32];
    std::strftime(text, sizeof text, withTime ? "%d/%m/%Y %H:%M:%S" : "%d/%m/%Y", &t);
    return std::string(text);
  });
  EXPECT_EQ(mix->GetFFechaStr(), "09/03/2026 14:30:05");
  dm.Db().Execute("UPDATE temp.TF SET Fecha = '2026-03-09 00:00:00' WHERE Id = ?", T);
  EXPECT_EQ(mix->GetFFechaStr(), "09/03/2026") << "the date alone at midnight";
  EXPECT_EQ(mix->PxName, "Precio");
}

TEST_F(BindingTest, SaveAsIngredientStoresTheSolutionContent) {
  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  const std::int32_t I = mix->SaveAsNewIns("Iniciador propio");
  EXPECT_EQ(dm.GetIdInsumo("Iniciador propio"), I);

  // One value per listed nutrient of the group, the seeds included: the price
  // is the formula's cost, every nutrient its content in the mix.
  db::Statement count = dm.NewQuery("SELECT COUNT(*) FROM Vals WHERE IdI = ?");
  count.Bind(1, I);
  count.Step();
  EXPECT_EQ(count.ColumnInt(0), 11);
  EXPECT_NEAR(Value(I, ids.Precio).ToDouble(), mix->Sol.ToDouble(), 0.0002);
  for (const auto& [n, r] : Rows("TRN", "IdN", T))
    EXPECT_NEAR(Value(I, n).ToDouble(), r.resul->ToDouble(), 0.002) << "nutrient " << n;
  // Dry matter is not restricted, yet every selected ingredient brings some.
  EXPECT_GT(Value(I, ids.MateriaSeca), Currency::FromInt(85));
}

TEST_F(BindingTest, SaveToInsFailureLeavesNothingHalfDone) {
  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  // A value that is already there stops the store part way.
  const std::int32_t I = dm.NuevoInsumo("Ya tiene sodio");
  dm.AddValor(I, ids.Nut(names::Sodio), Currency::FromInt(1));
  EXPECT_THROW(mix->SaveToIns(I), db::DuplicateKeyError);
  db::Statement count = dm.NewQuery("SELECT COUNT(*) FROM Vals WHERE IdI = ?");
  count.Bind(1, I);
  count.Step();
  EXPECT_EQ(count.ColumnInt(0), 1);

  // The same failure when creating the ingredient leaves no ingredient.
  dm.Db().Exec(
      "CREATE TEMP TRIGGER refuse AFTER INSERT ON main.Vals WHEN NEW.IdN = " +
      std::to_string(ids.Nut(names::Sodio)) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_THROW(mix->SaveAsNewIns("A medias"), db::DatabaseError);
  EXPECT_EQ(dm.GetIdInsumo("A medias"), 0);
}

TEST_F(BindingTest, SolutionContentCatalogueEdges) {
  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  // A catalogue row of a nutrient that no longer exists adds no row; a second
  // group listing the same nutrients brings each value once.
  dm.Db().Execute("INSERT INTO EN (IdG, IdN, Used) VALUES (?, 99999, 1)", ids.Grupo);
  dm.CopiarGrupo(ids.Grupo);
  {
    TCNFromSol content(dm, mix->InsCol, ids.Grupo);
    EXPECT_EQ(content.Xs, 11);
    std::int32_t selected = 0;
    for (const auto& p : mix->InsCol) selected += p->SolReal > 0 ? 1 : 0;
    EXPECT_EQ(content.Ys, selected) << "ingredients at 0 take no part";
    EXPECT_LT(content.Ys, mix->InsCol.Count());
    content.ProcesaContNutricional();
    for (std::int32_t r = 1; r <= content.Xs; ++r) EXPECT_NE(content.CN[r], 0);
    const std::int32_t at = content.GetNutItem(ids.Nut(names::Proteina));
    EXPECT_NEAR(content.Suma[at], Rows("TRN", "IdN", T)[ids.Nut(names::Proteina)].resul->ToDouble(),
                0.002);
  }
  // An empty list stores nothing.
  dm.Db().Execute("DELETE FROM EN WHERE IdG = ?", ids.Grupo);
  const std::int32_t I = mix->SaveAsNewIns("Sin nutrientes");
  db::Statement count = dm.NewQuery("SELECT COUNT(*) FROM Vals WHERE IdI = ?");
  count.Bind(1, I);
  count.Step();
  EXPECT_EQ(count.ColumnInt(0), 0);
}

TEST_F(BindingTest, SolutionContentOfNutrientsOutsideTheGroupsList) {
  const std::int32_t T = Open(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  // One nutrient listed only in another group, one listed in no group (a
  // price); the first solved ingredient holds a value of each.
  const std::int32_t other = dm.CopiarGrupo(ids.Grupo);
  const std::int32_t elsewhere = dm.NuevoNutriente("Listado en otro grupo", "%", 0);
  dm.Db().Execute("DELETE FROM EN WHERE IdG = ? AND IdN = ?", ids.Grupo, elsewhere);
  const std::int32_t nowhere = dm.NuevoNutriente("Sin grupo", "S/", 1);
  ASSERT_NE(other, 0);
  std::int32_t I = 0;
  for (const auto& p : mix->InsCol)
    if (p->SolReal > 0) {
      I = p->Codigo;
      break;
    }
  dm.AddValor(I, nowhere, Currency::FromInt(9));

  struct Case {
    const char* what;
    std::optional<Currency> elsewhereValue;
    Currency unknownRow;  // what an unknown nutrient reads: the last value that landed outside the list
  };
  const Case cases[] = {
      {"a nutrient listed in another group lands outside the list", Currency::FromInt(7), Currency::FromInt(7)},
      {"a nutrient listed in no group is not read at all", std::nullopt, Currency()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dm.DelValor(I, elsewhere);
    if (c.elsewhereValue) dm.AddValor(I, elsewhere, *c.elsewhereValue);
    TCNFromSol content(dm, mix->InsCol, ids.Grupo);
    content.ProcesaContNutricional();
    EXPECT_EQ(content.GetNutItem(elsewhere), 0);
    EXPECT_EQ(content.GetIN(I, elsewhere), c.unknownRow);
    EXPECT_EQ(content.GetIN(I, nowhere), c.unknownRow);
    for (std::int32_t r = 1; r <= content.Xs; ++r) EXPECT_EQ(content.GetIN(I, content.CN[r]), dm.GetValor(I, content.CN[r]));
  }

  // A value that is no amount (written by another tool) in a nutrient the
  // group does not list is not needed, so it stops nothing; in a listed
  // nutrient it is named.
  dm.AddValor(I, elsewhere, Currency::FromInt(7));
  dm.Db().Execute("UPDATE Vals SET Valor = 'abc' WHERE IdI = ? AND IdN = ?", I, elsewhere);
  {
    TCNFromSol content(dm, mix->InsCol, ids.Grupo);
    EXPECT_NO_THROW(content.ProcesaContNutricional());
  }
  dm.DelValor(I, ids.Nut(names::Proteina));
  dm.AddValor(I, ids.Nut(names::Proteina), Currency::FromInt(1));
  dm.Db().Execute("UPDATE Vals SET Valor = 'abc' WHERE IdI = ? AND IdN = ?", I, ids.Nut(names::Proteina));
  TCNFromSol content(dm, mix->InsCol, ids.Grupo);
  try {
    content.ProcesaContNutricional();
    ADD_FAILURE() << "a listed value that is no amount was read";
  } catch (const db::StoredAmountError& e) {
    EXPECT_NE(std::string(e.what()).find(std::string("«") + names::Proteina + "»"), std::string::npos) << e.what();
  }
}

TEST_F(BindingTest, LoadRulesForLimitsAndPrices) {
  const std::int32_t T = Open(ids.Crecimiento);
  const std::int32_t maiz = ids.Ins(names::Maiz), sorgo = ids.Ins(names::Sorgo),
                     sal = ids.Ins(names::Sal), aceite = ids.Ins(names::Aceite);
  const std::int32_t lis = ids.Nut(names::Lisina), met = ids.Nut(names::Metionina);
  dm.Db().Execute("UPDATE temp.TRI SET \"Max\" = NULL WHERE IdF = ? AND IdI = ?", T, maiz);
  dm.EditarRI(T, sorgo, Currency(), Currency());           // 0 = 0: no equality
  dm.EditarRI(T, sal, Currency::FromInt(5), Currency::FromInt(5));  // 5 = 5: equality
  dm.DelValor(aceite, ids.Precio);                          // no price
  dm.EditarRN(T, met, Currency::Parse("0.42"), Currency::Parse("0.42"));

  TMixABS mix(Data(ids.Crecimiento, T), TFormulaQueries(dm, T, ids.Precio));
  mix.InicializaData();
  mix.CargarInsumos();
  auto nuts = mix.CargarNutrientes();
  std::map<std::int32_t, const TInsumo*> byId;
  for (const auto& p : mix.InsCol) byId[p->Codigo] = p.get();
  EXPECT_EQ(byId.at(maiz)->Restric.Max, Currency::FromInt(100));
  EXPECT_EQ(byId.at(sorgo)->Restric.Max, Currency());
  EXPECT_FALSE(byId.at(sorgo)->EsEq);
  EXPECT_TRUE(byId.at(sal)->EsEq);
  EXPECT_EQ(byId.at(aceite)->Precio, Currency());
  EXPECT_EQ(byId.at(maiz)->Precio, Currency::Parse("0.28"));
  for (const auto& p : *nuts) {
    if (p->Codigo == lis) {
      EXPECT_EQ(p->Restric.Max, Currency()) << "NULL maximum loads as 0";
    }
    if (p->Codigo == met) {
      EXPECT_TRUE(p->EsEq);
    }
  }
  // Content matrix: every used nutrient in every used ingredient, from Vals,
  // in the order of the queries.
  ASSERT_NE(mix.CN, nullptr);
  EXPECT_EQ(mix.CN->Ys, mix.InsCol.Count());
  EXPECT_EQ(mix.CN->Xs, nuts->Count());
  for (std::int32_t b = 1; b <= mix.CN->Ys; ++b) {
    EXPECT_EQ(mix.CN->CI[b], mix.InsCol.Items(b - 1).Codigo);
    for (std::int32_t c = 1; c <= mix.CN->Xs; ++c)
      EXPECT_EQ(mix.CN->Mat(c, b), Value(mix.CN->CI[b], mix.CN->CN[c]).ToDouble());
  }
}

TEST_F(BindingTest, RowsNotInUseAndNoIngredients) {
  const std::int32_t T = Open(ids.Crecimiento);
  // A nutrient switched off is neither loaded nor written.
  const std::int32_t fibra = ids.Nut(names::Fibra);
  dm.SeleccionarRN(T, fibra);
  auto mix = Solve(ids.Crecimiento, T);
  EXPECT_EQ(mix->NutCol->CheckItem(fibra), -1);
  EXPECT_EQ(Rows("TRN", "IdN", T)[fibra].usar, 0);

  // No ingredient in use: the engine's own error, nothing written.
  for (const auto& [i, r] : Rows("TRI", "IdI", T)) dm.SeleccionarRI(T, i);
  const TFormulaRow before = Tf(T);
  TMixABS empty(Data(ids.Crecimiento, T), TFormulaQueries(dm, T, ids.Precio));
  EXPECT_THROW(empty.MezclarMinimoCosto(), ERangeError);
  EXPECT_EQ(Tf(T).Valor, before.Valor);
  ASSERT_NE(empty.CN, nullptr);
  EXPECT_EQ(empty.CN->Ys, 0);
}

TEST_F(BindingTest, QueriesOfAnotherCopyAreRefused) {
  const std::int32_t a = Open(ids.Iniciador), b = Open(ids.Crecimiento);
  EXPECT_THROW(TMixABS(Data(ids.Iniciador, a), TFormulaQueries(dm, b, ids.Precio)),
               std::invalid_argument);
}

// Two ingredients that are the same in every respect: the grid's order decides
// which the engine takes, and it always takes the same for the same order.
TEST_F(BindingTest, GridOrderIsTheEnginesOrder) {
  const std::int32_t T = Open(ids.Crecimiento);
  const std::int32_t twin = dm.CopiarInsumo(ids.Ins(names::Maiz));
  dm.NuevaRI(T, twin, Currency(), Currency::FromInt(100));
  for (std::int32_t order : {2, 3, 4, 5}) {
    SCOPED_TRACE("order " + std::to_string(order));
    auto mix = Solve(ids.Crecimiento, T, order);
    ASSERT_TRUE(mix->SolOpt);
    std::vector<std::int32_t> loaded, rows;
    for (const auto& p : mix->InsCol) loaded.push_back(p->Codigo);
    TFormulaQueries q(dm, T, ids.Precio);
    q.SetOrder(order, kDefaultRestrictionOrder);
    for (const auto& r : q.Ingredients())
      if (r.Usar > 0) rows.push_back(r.IdI);
    EXPECT_EQ(loaded, rows);
    // The same order gives the same mix again, stored as the engine holds it.
    auto again = Solve(ids.Crecimiento, T, order);
    auto ins = Rows("TRI", "IdI", T);
    for (const auto& p : mix->InsCol) EXPECT_EQ(ins[p->Codigo].resul, p->Solucion);
  }
}

// The one-statement matrix is the matrix of one value query per ingredient
// column, row 0 (the nutrients of the copy not in use) included.
TEST_F(BindingTest, MatrixEqualsThePerColumnReading) {
  const std::int32_t T = Open(ids.Iniciador);
  dm.SeleccionarRN(T, ids.Nut(names::Fibra));
  TMixABS mix(Data(ids.Iniciador, T), TFormulaQueries(dm, T, ids.Precio));
  mix.InicializaData();
  const TContenido& cn = *mix.CN;
  ASSERT_EQ(cn.Xs, 8);
  ASSERT_EQ(cn.Ys, 16);
  db::Statement st = dm.NewQuery(
      "SELECT V.IdN, V.Valor FROM Vals V, temp.TRN R WHERE V.IdN = R.IdN AND V.IdI = ? AND R.IdF = ?");
  for (std::int32_t e = 1; e <= cn.Ys; ++e) {
    std::vector<double> expected(static_cast<std::size_t>(cn.Xs) + 1, 0.0);
    st.BindAll(cn.CI[e], T);
    while (st.Step()) expected[static_cast<std::size_t>(cn.GetNutItem(st.ColumnInt(0)))] =
        st.ColumnCurrency(1).ToDouble();
    st.Reset();
    for (std::int32_t c = 0; c <= cn.Xs; ++c)
      EXPECT_EQ(cn.Mat(c, e), expected[static_cast<std::size_t>(c)]) << cn.NI[e] << " row " << c;
  }
}

// Every sort code of both grids runs and orders its rows; ties keep key order.
TEST_F(BindingTest, SortCodesOfBothGrids) {
  const std::int32_t T = Open(ids.Iniciador);
  TFormulaQueries q(dm, T, ids.Precio);
  auto amount = [](const std::optional<Currency>& v) { return v.value_or(Currency::FromRaw(-1)); };
  for (std::int32_t code = 0; code < 12; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    q.SetOrder(code, code);
    const auto ins = q.Ingredients();
    const auto nut = q.Nutrients();
    ASSERT_EQ(ins.size(), 17u);
    ASSERT_EQ(nut.size(), 9u);
    const bool desc = code % 2 == 1;
    for (std::size_t k = 1; k < ins.size(); ++k) {
      const auto& a = ins[k - 1];
      const auto& b = ins[k];
      int cmp = 0;
      switch (code / 2) {
        case 0: cmp = (a.Usar > b.Usar) - (a.Usar < b.Usar); break;
        case 1: continue;  // the name collation has its own tests
        case 2: cmp = (amount(a.Valor) > amount(b.Valor)) - (amount(a.Valor) < amount(b.Valor)); break;
        case 3: cmp = (amount(a.Min) > amount(b.Min)) - (amount(a.Min) < amount(b.Min)); break;
        case 4: cmp = (amount(a.Resul) > amount(b.Resul)) - (amount(a.Resul) < amount(b.Resul)); break;
        case 5: cmp = (amount(a.Max) > amount(b.Max)) - (amount(a.Max) < amount(b.Max)); break;
      }
      if (desc) cmp = -cmp;
      EXPECT_LE(cmp, 0) << a.Nombre << " / " << b.Nombre;
      if (cmp == 0) {
        EXPECT_LT(a.IdI, b.IdI) << "ties in key order";
      }
    }
  }
  q.SetOrder(kDefaultRestrictionOrder, kDefaultRestrictionOrder);
  EXPECT_EQ(q.Ingredients().front().Nombre, names::Aceite);  // by name
  EXPECT_THROW(q.SetOrder(12, 0), std::out_of_range);
  EXPECT_THROW(q.SetOrder(0, -1), std::out_of_range);
  EXPECT_EQ(q.IngredientOrder(), kDefaultRestrictionOrder) << "a refused code changes nothing";
}

}  // namespace

// Codes far apart (an ingredient with a very large id) are found as well as
// close ones, and a value that is not an amount stops the load.
TEST_F(BindingTest, MatrixOfFarApartCodesAndValuesThatAreNotAmounts) {
  const std::int32_t T = Open(ids.Iniciador);
  const std::int32_t far = 1900000000;
  const std::int32_t prot = ids.Nut(names::Proteina);
  dm.Db().Execute("INSERT INTO Ins (Id, Nombre) VALUES (?, 'Lejano')", far);
  dm.AddValor(far, prot, Currency::Parse("12.5"));
  dm.NuevaRI(T, far, Currency(), Currency::FromInt(100));
  {
    TMixABS mix(Data(ids.Iniciador, T), TFormulaQueries(dm, T, ids.Precio));
    mix.InicializaData();
    const TContenido& cn = *mix.CN;
    const std::int32_t e = cn.GetInsItem(far), c = cn.GetNutItem(prot);
    ASSERT_GT(e, 0);
    ASSERT_GT(c, 0);
    EXPECT_EQ(cn.Mat(c, e), 12.5);
    for (std::int32_t b = 1; b <= cn.Ys; ++b)
      for (std::int32_t x = 1; x <= cn.Xs; ++x)
        EXPECT_EQ(cn.Mat(x, b), Value(cn.CI[b], cn.CN[x]).ToDouble()) << cn.NI[b] << " " << cn.NN[x];
  }
  dm.Db().Execute("UPDATE Vals SET Valor = 1.5 WHERE IdI = ? AND IdN = ?", far, prot);
  TMixABS bad(Data(ids.Iniciador, T), TFormulaQueries(dm, T, ids.Precio));
  EXPECT_THROW(bad.InicializaData(), db::DatabaseError);
  // The kept statement still works afterwards.
  dm.Db().Execute("UPDATE Vals SET Valor = 7 WHERE IdI = ? AND IdN = ?", far, prot);
  TMixABS good(Data(ids.Iniciador, T), TFormulaQueries(dm, T, ids.Precio));
  good.InicializaData();
  EXPECT_EQ(good.CN->Mat(good.CN->GetNutItem(prot), good.CN->GetInsItem(far)), 0.0007);
}

// A file another tool wrote with a real or a text where an amount belongs:
// the solve stops before writing anything and says, in Spanish, which item,
// table and column hold the value, and what to do.
TEST_F(BindingTest, ASolveNamesTheValueThatIsNotAnAmount) {
  const std::int32_t maiz = ids.Ins(names::Maiz), prot = ids.Nut(names::Proteina);
  struct Case {
    const char* what;
    std::string sql;
    std::vector<std::string> said;
  };
  const std::string f = std::to_string(ids.Iniciador), i = std::to_string(maiz), n = std::to_string(prot);
  const auto enes = [](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += "ñ";
    return text;
  };
  const Case cases[] = {
      {"a content stored as a real", "UPDATE Vals SET Valor = 28.5 WHERE IdI = " + i + " AND IdN = " + n,
       {"El valor de «Proteína Cruda» en «Maíz amarillo» no es un importe", "la tabla Vals", "columna Valor",
        "«28.5»", "ventana de insumos"}},
      {"a long content stored as a text, cut between characters",
       "UPDATE Vals SET Valor = 'a" + enes(30) + "' WHERE IdI = " + i + " AND IdN = " + n,
       {"«a" + enes(19) + "…»"}},
      {"a content stored as a text with a line break",
       "UPDATE Vals SET Valor = 'x' || char(10) || 'y' WHERE IdI = " + i + " AND IdN = " + n, {"«x y»"}},
      {"a price stored as a text",
       "UPDATE Vals SET Valor = 'x' WHERE IdI = " + i + " AND IdN = " + std::to_string(ids.Precio),
       {"El precio de «Maíz amarillo» no es un importe", "la tabla Vals", "columna Valor", "«x»"}},
      {"an ingredient minimum stored as a real",
       "UPDATE RIns SET \"Min\" = 9.5 WHERE IdF = " + f + " AND IdI = " + i,
       {"La restricción mínima de «Maíz amarillo» no es un importe", "la tabla RIns", "columna Min", "«9.5»"}},
      {"a nutrient maximum stored as a text",
       "UPDATE RNut SET \"Max\" = 'mucho' WHERE IdF = " + f + " AND IdN = " + n,
       {"La restricción máxima de «Proteína Cruda» no es un importe", "la tabla RNut", "columna Max",
        "«mucho»"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction undo(dm.Db());
    dm.Db().Exec(c.sql);
    const std::int32_t T = Open(ids.Iniciador);
    const auto results = [&] {
      std::string text;
      db::Statement st = dm.NewQuery(
          "SELECT quote(Resul) || quote(Usar) FROM temp.TRI WHERE IdF = ?1 UNION ALL "
          "SELECT quote(Resul) || quote(Usar) FROM temp.TRN WHERE IdF = ?1 UNION ALL "
          "SELECT quote(Fecha) || quote(Valor) FROM temp.TF WHERE Id = ?1");
      st.Bind(1, T);
      while (st.Step()) text += st.ColumnText(0) + ";";
      return text;
    };
    const std::string before = results();
    try {
      Solve(ids.Iniciador, T);
      ADD_FAILURE() << "solved";
    } catch (const db::StoredAmountError& e) {
      for (const std::string& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    EXPECT_EQ(results(), before);
  }
}

// The date, the costs and the results of a solve reach the copy together or
// not at all: a save never pairs the cost of one solve with the results of
// another, or with results cleared when the window opened.
TEST_F(BindingTest, ASolveWritesItsCostAndResultsTogether) {
  const std::int32_t T = Open(ids.Iniciador);
  const auto copy = [&] {
    std::string text;
    db::Statement st = dm.NewQuery(
        "SELECT quote(Resul) || quote(Usar) FROM temp.TRI WHERE IdF = ?1 UNION ALL "
        "SELECT quote(Resul) || quote(Usar) FROM temp.TRN WHERE IdF = ?1 UNION ALL "
        "SELECT quote(Fecha) || quote(Valor) || quote(ValorPrev) || ConResul FROM temp.TF WHERE Id = ?1");
    st.Bind(1, T);
    while (st.Step()) text += st.ColumnText(0) + ";";
    return text;
  };
  const std::string opened = copy();
  EXPECT_TRUE(opened.ends_with("0;")) << "results cleared, cost kept";
  // The nutrients' results, written after the date, the costs and the
  // ingredients' results, fail: nothing of the solve is in the copy.
  dm.Db().Exec(
      "CREATE TEMP TRIGGER ResultFails BEFORE UPDATE OF Resul ON TRN "
      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  EXPECT_THROW(Solve(ids.Iniciador, T), db::DatabaseError);
  EXPECT_EQ(copy(), opened);
  // Saved so, the stored formula keeps its results with its cost.
  const auto stored = [&] {
    std::vector<std::string> rows;
    for (const char* sql : {"SELECT quote(Fecha) || quote(Valor) FROM Formulas WHERE Id = ?",
                            "SELECT quote(Resul) || quote(Usar) FROM RNut WHERE IdF = ? ORDER BY IdN"}) {
      db::Statement st = dm.NewQuery(sql);
      st.Bind(1, ids.Iniciador);
      while (st.Step()) rows.push_back(st.ColumnText(0));
    }
    return rows;
  };
  const auto before = stored();
  dm.GuardarFormulaTemporal(T, ids.Iniciador);
  EXPECT_EQ(stored(), before);

  dm.Db().Exec("DROP TRIGGER ResultFails");
  auto mix = Solve(ids.Iniciador, T);
  EXPECT_EQ(Tf(T).Fecha.value_or(""), "2026-03-09 14:30:05");
  EXPECT_EQ(Tf(T).Valor, mix->Sol);
  EXPECT_TRUE(copy().ends_with("1;"));
}

// Values the solve does not need: a limit of a restriction not in use and
// the result of the last solve, which the solve writes again.
TEST_F(BindingTest, ASolveLeavesWhatItDoesNotNeed) {
  const std::int32_t maiz = ids.Ins(names::Maiz), soya = ids.Ins(names::Soya44);
  dm.Db().Execute("UPDATE RIns SET Usar = 0, \"Min\" = 9.5 WHERE IdF = ? AND IdI = ?", ids.Iniciador, soya);
  dm.Db().Execute("UPDATE RIns SET Resul = 'x' WHERE IdF = ? AND IdI = ?", ids.Iniciador, maiz);
  const std::int32_t prot = ids.Nut(names::Proteina), grasa = ids.Nut(names::Grasa);
  dm.Db().Execute("UPDATE RNut SET Resul = 2.5 WHERE IdF = ? AND IdN = ?", ids.Iniciador, prot);
  dm.Db().Execute("UPDATE RNut SET Usar = 0, \"Max\" = 'x' WHERE IdF = ? AND IdN = ?", ids.Iniciador, grasa);
  const std::int32_t T = dm.GeneraFormulaTemporal(ids.Iniciador);
  auto mix = Solve(ids.Iniciador, T);
  for (const auto& [table, key, id] : {std::tuple{"TRI", "IdI", maiz}, std::tuple{"TRN", "IdN", prot}}) {
    SCOPED_TRACE(table);
    db::Statement st = dm.NewQuery(std::string("SELECT typeof(Resul), Usar FROM temp.") + table + " WHERE IdF = ? AND " +
                                   key + " = ?");
    st.BindAll(T, id);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnText(0), "integer");
    EXPECT_GE(st.ColumnInt(1), 2);
  }
}

// The other readers of a stored amount: one that needs the value names the
// item, the table and the column; one that only carries it along (the cost
// of the last mix report, the price of a new mix item, costed later) reads
// it as nothing.
TEST_F(BindingTest, EveryReaderNamesOrLeavesAValueThatIsNotAnAmount) {
  const auto Count = [&](const std::string& sql) {
    db::Statement st = dm.NewQuery(sql);
    st.Step();
    return st.ColumnInt64(0);
  };
  const std::int32_t maiz = ids.Ins(names::Maiz), prot = ids.Nut(names::Proteina);
  const std::string protInMaize =
      "UPDATE Vals SET Valor = 28.5 WHERE IdI = " + std::to_string(maiz) + " AND IdN = " + std::to_string(prot);
  const std::string named = "El valor de «Proteína Cruda» en «Maíz amarillo» no es un importe";
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> said;  // empty: read as nothing, no refusal
  };
  const std::int32_t IdM = ids.Mezclas.back();
  const Case cases[] = {
      {"a value looked up by a calculation",
       [&] {
         dm.Db().Exec(protInMaize);
         dm.GetValor(maiz, prot);
       },
       {named, "la tabla Vals", "«28.5»"}},
      {"a value of the solution saved as an ingredient",
       [&] {
         auto mix = Solve(ids.Iniciador, Open(ids.Iniciador));
         dm.Db().Exec(protInMaize);
         mix->SaveAsNewIns("Propio");
       },
       {named}},
      {"the ingredients rich in a nutrient",
       [&] {
         dm.Db().Exec(protInMaize);
         IngredientsRichIn(dm, ids.Grupo, prot, Currency());
       },
       {"Un valor de «Maíz amarillo» no es un importe", "«28.5»"}},
      {"a limit factored",
       [&] {
         const std::int32_t T = Open(ids.Iniciador);
         dm.Db().Execute("UPDATE temp.TRN SET \"Max\" = 'x' WHERE IdF = ? AND IdN = ?", T, prot);
         dm.Factorizar(T, 2.0);
       },
       {"La restricción máxima de «Proteína Cruda» no es un importe", "la tabla RNut", "«x»"}},
      {"the cost of the last mix report",
       [&] {
         dm.Db().Execute("UPDATE Mezclas SET Valor = 12.5 WHERE Id = ?", IdM);
         const auto row = LeerMezcla(dm, IdM);
         ASSERT_TRUE(row.has_value());
         EXPECT_FALSE(row->Valor.has_value());
       },
       {}},
      {"the price of a new mix item",
       [&] {
         const std::int32_t m = dm.NuevaMezcla("Ajena", ids.Grupo);
         dm.Db().Execute("UPDATE Vals SET Valor = 'x' WHERE IdI = ? AND IdN = ?", maiz, ids.Precio);
         dm.NuevaMI(m, maiz, ids.Precio, Currency::FromInt(10));
         EXPECT_EQ(Count("SELECT COUNT(*) FROM MIns WHERE Costo IS NULL AND IdM = " + std::to_string(m)), 1);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::Transaction undo(dm.Db());
    const std::int64_t ingredients = Count("SELECT COUNT(*) FROM Ins");
    try {
      c.act();
      EXPECT_TRUE(c.said.empty()) << "not refused";
    } catch (const db::StoredAmountError& e) {
      EXPECT_FALSE(c.said.empty()) << e.what();
      for (const std::string& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), ingredients);
  }
}

// A save writes exactly the engine's results and states, whatever the copy
// held before: rows the save may leave alone are only those already equal.
TEST_F(BindingTest, SaveLeavesEveryRowAsTheEngineHoldsIt) {
  const std::int32_t T = Open(ids.Iniciador);
  auto expectStored = [&](const TMixABS& mix) {
    auto ins = Rows("TRI", "IdI", T);
    for (const auto& p : mix.InsCol) {
      EXPECT_EQ(ins[p->Codigo].resul, std::optional<Currency>(p->Solucion)) << p->Nombre;
      EXPECT_EQ(ins[p->Codigo].usar, p->Est) << p->Nombre;
    }
    auto nut = Rows("TRN", "IdN", T);
    for (const auto& p : *mix.NutCol) {
      EXPECT_EQ(nut[p->Codigo].resul, std::optional<Currency>(p->Solucion)) << p->Nombre;
      EXPECT_EQ(nut[p->Codigo].usar, p->Est) << p->Nombre;
    }
    db::Statement odd = dm.NewQuery(
        "SELECT COUNT(*) FROM temp.TRI WHERE IdF = ? AND Usar > 0 AND "
        "(typeof(Resul) <> 'integer' OR typeof(Usar) <> 'integer' OR Usar > 100)");
    odd.Bind(1, T);
    odd.Step();
    EXPECT_EQ(odd.ColumnInt(0), 0);
  };
  // Results left NULL, a state stored as a fraction, a state beyond 32 bits
  // that reads as an ordinary one: all of them are rewritten.
  auto first = Solve(ids.Iniciador, T);
  const std::int32_t a = first->InsCol.Items(0).Codigo, b = first->InsCol.Items(1).Codigo,
                     c = first->InsCol.Items(2).Codigo;
  const std::int32_t estB = first->InsCol.Items(1).Est, estC = first->InsCol.Items(2).Est;
  dm.Db().Execute("UPDATE temp.TRN SET Resul = NULL WHERE IdF = ?", T);
  dm.Db().Execute("UPDATE temp.TRI SET Resul = NULL WHERE IdF = ? AND IdI = ?", T, a);
  dm.Db().Execute("UPDATE temp.TRI SET Usar = ? WHERE IdF = ? AND IdI = ?", estB + 0.25, T, b);
  dm.Db().Execute("UPDATE temp.TRI SET Usar = ? WHERE IdF = ? AND IdI = ?",
                  (std::int64_t{1} << 32) + estC, T, c);
  auto second = Solve(ids.Iniciador, T);
  expectStored(*second);

  // Written on the connection between the load and the save: still rewritten.
  TMixABS mix(Data(ids.Iniciador, T), TFormulaQueries(dm, T, ids.Precio));
  mix.InicializaData();
  mix.CargarInsumos();
  mix.NutCol = mix.CargarNutrientes();
  for (std::int32_t k = 0; k < mix.InsCol.Count(); ++k) {
    mix.InsCol.Items(k).Solucion = second->InsCol.Items(k).Solucion;
    mix.InsCol.Items(k).Est = second->InsCol.Items(k).Est;
  }
  for (std::int32_t k = 0; k < mix.NutCol->Count(); ++k) {
    mix.NutCol->Items(k).Solucion = second->NutCol->Items(k).Solucion;
    mix.NutCol->Items(k).Est = second->NutCol->Items(k).Est;
  }
  dm.Db().Execute("UPDATE temp.TRI SET Resul = 1 WHERE IdF = ? AND IdI = ?", T, a);
  mix.GuardarResultados();
  expectStored(mix);

  // A second save of the same load after other results: the rows go back.
  const Currency kept = mix.InsCol.Items(0).Solucion;
  mix.InsCol.Items(0).Solucion = kept + Currency::FromInt(1);
  mix.GuardarResultados();
  expectStored(mix);
  mix.InsCol.Items(0).Solucion = kept;
  mix.GuardarResultados();
  expectStored(mix);
}

// The matrix kept between solves is the matrix read afresh after every kind
// of change: values written on this connection, on another connection, inside
// a transaction (and undone), ingredients and nutrients switched off, the
// order changed, another file opened.
TEST_F(BindingTest, KeptMatrixFollowsEveryChange) {
  const std::int32_t T = Open(ids.Iniciador);
  const std::int32_t maiz = ids.Ins(names::Maiz), soya = ids.Ins(names::Soya48);
  const std::int32_t prot = ids.Nut(names::Proteina), fibra = ids.Nut(names::Fibra);
  auto load = [&](std::int32_t insOrder = kDefaultRestrictionOrder) {
    TFormulaQueries q(dm, T, ids.Precio);
    q.SetOrder(insOrder, kDefaultRestrictionOrder);
    auto mix = std::make_unique<TMixABS>(Data(ids.Iniciador, T), q);
    mix->InicializaData();
    return mix;
  };
  // Read afresh: inside a transaction of the caller nothing kept is used.
  auto fresh = [&](std::int32_t insOrder = kDefaultRestrictionOrder) {
    db::Transaction outer(dm.Db());
    auto mix = load(insOrder);
    outer.Commit();
    return mix;
  };
  auto expectSame = [&](const std::string& step, std::int32_t insOrder = kDefaultRestrictionOrder) {
    SCOPED_TRACE(step);
    auto kept = load(insOrder);
    auto read = fresh(insOrder);
    const TContenido& a = *kept->CN;
    const TContenido& b = *read->CN;
    ASSERT_EQ(a.Ys, b.Ys);
    ASSERT_EQ(a.Xs, b.Xs);
    EXPECT_EQ(a.CI, b.CI);
    EXPECT_EQ(a.CN, b.CN);
    EXPECT_EQ(a.M, b.M);
    for (std::int32_t e = 1; e <= a.Ys; ++e)
      for (std::int32_t x = 1; x <= a.Xs; ++x)
        EXPECT_EQ(a.Mat(x, e), Value(a.CI[e], a.CN[x]).ToDouble()) << a.NI[e] << " " << a.NN[x];
  };
  load();
  ASSERT_NE(dm.KeptMatrix(), nullptr);
  expectSame("unchanged");

  dm.CambiarValor(maiz, prot, Currency::Parse("9.1"));
  expectSame("value changed here");
  EXPECT_EQ(load()->CN->Mat(load()->CN->GetNutItem(prot), load()->CN->GetInsItem(maiz)), 9.1);

  {
    db::Connection other(path, db::OpenMode::ReadWrite);
    other.Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Currency::Parse("44.4"),
                  soya, prot);
  }
  expectSame("value changed by another connection");
  auto after = load();
  EXPECT_EQ(after->CN->Mat(after->CN->GetNutItem(prot), after->CN->GetInsItem(soya)), 44.4);

  load();
  {
    db::Transaction inside(dm.Db());
    dm.CambiarValor(maiz, prot, Currency::Parse("1.5"));
    auto mix = load();
    EXPECT_EQ(mix->CN->Mat(mix->CN->GetNutItem(prot), mix->CN->GetInsItem(maiz)), 1.5);
  }  // undone
  expectSame("value changed in a transaction and undone");

  dm.SeleccionarRI(T, soya);
  expectSame("ingredient switched off");
  dm.SeleccionarRN(T, fibra);
  expectSame("nutrient switched off");
  expectSame("ingredients by price", 4);
  dm.DelValor(maiz, prot);
  expectSame("value deleted");
}
