// The picker functions on the sample poultry database, as the windows call
// them: what each offers (its statement: group, formula or mix, in name
// order), the warning when there is nothing to offer, what comes back.
#include <gtest/gtest.h>

#include "dialogs/pickers.h"
#include "dialogs/restriction_editor.h"
#include "group_rows.h"
#include "tdm_kfx.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

// The fixture names and the expected log text are UTF-8 C strings, some with accents such as
// "restricción", so every expected value goes through this conversion.
QString Q(const char* s) { return QString::fromUtf8(s); }
// Joins the names in the order given, as the pickers write their offer; List({"a", "b"}) gives "a,
// b". The order in each call is therefore the expected name order of the dialog.
QString List(std::initializer_list<const char*> names) {
  QStringList l;
  for (const char* n : names) l << Q(n);
  return l.join(", ");
}

// Builds on the windows fixture: it unticks one ingredient of the group and keeps the ids of two
// temporary formulas and one mix that the picker calls below are given.
class Pickers : public TWindowsFixture {
protected:
  Pickers() {
    // Wheat leaves the group's catalogue (unticked); the other lists offer
    // only ticked members.
    dm.CambiarEI(ids.Grupo, ids.Ins(Trigo));
    // The returned id, not ids.Imposible itself, is what the ingredient and nutrient pickers
    // receive as their formula.
    impossible = dm.GeneraFormulaTemporal(ids.Imposible);
    starter = dm.GeneraFormulaTemporal(ids.Iniciador);
    // The last of the fixture's mixes; the ingredient picker gets it with false as its third
    // argument, and the formulas with true.
    manual = ids.Mezclas.back();
  }
  // Zero until the constructor fills them.
  std::int32_t impossible = 0, starter = 0, manual = 0;
};

TEST_F(Pickers, EachMultiPickerOffersWhatIsMissingInNameOrder) {
  struct Case {
    const char* name;
    std::function<TPickItems()> pick;
    QString offered;  // the log line
  };
  // Wheat appears in neither ingredient list because the constructor unticked it. The formula's
  // list and the mix's list differ, so each picker leaves out its own target's members.
  const Case cases[] = {
      {"ingredients for a formula's limits", [&] { return PickGroupIngredients(ids.Grupo, impossible, true); },
       "pick " + Q("Agregar restricción de insumos: ") +
           List({Afrechillo, Bicarbonato, Metionina99, CarneHueso, Soya44, Lisina78, Sorgo})},
      {"ingredients for a mix", [&] { return PickGroupIngredients(ids.Grupo, manual, false); },
       "pick " + Q("Agregar restricción de insumos: ") +
           List({Afrechillo, Bicarbonato, Metionina99, Gluten, CarneHueso, Pescado, Soya48, Lisina78, Sorgo})},
      {"nutrients for a formula's limits", [&] { return PickGroupNutrients(ids.Grupo, impossible); },
       "pick " + Q("Agregar restricción de nutriente: ") + List({Grasa, Lisina, Metionina, Sodio})},
      {"nutrients without a value in an ingredient", [&] { return PickMissingNutrients(ids.Ins(Aceite), 0); },
       "pick " + Q("Agregar nutriente: ") + List({Calcio, Fibra, Fosforo, Lisina, Metionina, Proteina, Sodio})},
      {"ingredients without a value of a nutrient", [&] { return PickMissingIngredients(ids.Nut(Sodio)); },
       "pick " + Q("Agregar insumo: ") + List({Aceite, Metionina99, Lisina78, Premezcla})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picks.Log.clear();
    // One scripted answer: the dialog is accepted with nothing ticked, so each picker returns an
    // empty list and only its log line is checked.
    picks.Ticks = {QStringList()};  // accepted with nothing ticked
    EXPECT_TRUE(c.pick().empty());
    EXPECT_EQ(picks.Log, QStringList{c.offered});
    // No warning box: every case here has something to offer.
    EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  }
}

TEST_F(Pickers, TheTickedItemsComeBackInListOrderWithTheirIds) {
  // Ticked out of list order. The result still follows the list (Bicarbonato before Sorgo), each
  // item paired with its ingredient id.
  picks.Ticks = {QStringList{Q(Sorgo), Q(Bicarbonato)}};
  const TPickItems chosen = PickGroupIngredients(ids.Grupo, impossible, true);
  EXPECT_EQ(chosen, (TPickItems{{ids.Ins(Bicarbonato), Q(Bicarbonato)}, {ids.Ins(Sorgo), Q(Sorgo)}}));
  // A cancelled dialog chooses nothing.
  picks.Ticks = {std::nullopt};
  EXPECT_TRUE(PickGroupIngredients(ids.Grupo, impossible, true).empty());
}

TEST_F(Pickers, AddingToAFormulaAndToAMixDoNotHideEachOthersItems) {
  picks.Ticks = {QStringList{Q(Sorgo)}};
  for (const TPickItem& i : PickGroupIngredients(ids.Grupo, impossible, true))
    dm.NuevaRI(impossible, i.Id, Currency(), Currency::FromInt(100));
  picks.Log.clear();
  PickGroupIngredients(ids.Grupo, manual, false);
  // The mix still offers Sorgo, so a formula's limits do not filter a mix's list.
  EXPECT_TRUE(picks.Log.front().contains(Q(Sorgo)));
  picks.Ticks = {QStringList{Q(Gluten)}};
  for (const TPickItem& i : PickGroupIngredients(ids.Grupo, manual, false))
    dm.NuevaMI(manual, i.Id, ids.Precio, Currency::FromInt(5));
  picks.Log.clear();
  PickGroupIngredients(ids.Grupo, impossible, true);
  EXPECT_FALSE(picks.Log.front().contains(Q(Sorgo)));
  // Gluten was already missing from the formula's first list, so its absence here does not come
  // from the mix.
  EXPECT_FALSE(picks.Log.front().contains(Q(Gluten)));  // already a limit of that formula
  picks.Log.clear();
  PickGroupIngredients(ids.Grupo, manual, false);
  // Gluten, added to the mix, now leaves the mix's list, while Sorgo stays on offer.
  EXPECT_TRUE(picks.Log.front().contains(Q(Sorgo)));
  EXPECT_FALSE(picks.Log.front().contains(Q(Gluten)));
}

TEST_F(Pickers, NothingToOfferWarnsWithoutShowingTheDialog) {
  // The starter holds every ticked ingredient of the group; the prices all have a value.
  EXPECT_TRUE(PickGroupIngredients(ids.Grupo, starter, true).empty());
  // Each call warns with kNothingToAdd and returns at once, without showing a dialog.
  EXPECT_TRUE(PickMissingNutrients(ids.Ins(Premezcla), 1).empty());
  // No picker reached its dialog, so nothing was logged.
  EXPECT_TRUE(picks.Log.isEmpty());
  EXPECT_EQ(ui.Messages("warning"), (QStringList{Q(kNothingToAdd), Q(kNothingToAdd)}));
}

TEST_F(Pickers, FormulaPickersOfferTheGroupsFormulasAndAnswerAtOnceForAnEmptyGroup) {
  // Two new groups: layers gets no formula, and pigs gets the one formula sow.
  const std::int32_t layers = InsertarGrupo(dm, "Ponedoras", ids.Precio);
  const std::int32_t pigs = InsertarGrupo(dm, "Cerdos", ids.Precio);
  const std::int32_t sow = dm.NuevaFormula("Cerda lactante", pigs);
  struct Case {
    const char* name;
    std::function<std::int32_t()> pick;
    std::optional<TScriptedPicks::TFormulaAnswer> answer;
    std::int32_t result;
    QStringList log;
  };
  // The group's formulas in name order, as both formula pickers list them.
  const QString ours = List({Crecimiento, Imposible, Iniciador});
  // An answer with an empty group name picks from the offered group, as the first two cases show.
  // A named group picks from that group, so a call made on ids.Grupo can return sow.
  const Case cases[] = {
      {"ingredient limits", [&] { return PickFormulaForIngredients(ids.Grupo); },
       TScriptedPicks::TFormulaAnswer{"", Q(Imposible)}, ids.Imposible,
       {"formula Agregar restricciones de insumo [" + Q(Grupo) + "]: " + ours}},
      {"nutrient limits", [&] { return PickFormulaForNutrients(ids.Grupo); },
       TScriptedPicks::TFormulaAnswer{"", Q(Crecimiento)}, ids.Crecimiento,
       {"formula Agregar restricciones de nutriente [" + Q(Grupo) + "]: " + ours}},
      {"a formula of another group", [&] { return PickFormulaForIngredients(ids.Grupo); },
       TScriptedPicks::TFormulaAnswer{"Cerdos", "Cerda lactante"}, sow,
       {"formula Agregar restricciones de insumo [" + Q(Grupo) + "]: " + ours}},
      {"cancelled", [&] { return PickFormulaForNutrients(pigs); }, std::nullopt, -1,
       {"formula Agregar restricciones de nutriente [Cerdos]: Cerda lactante"}},
      {"a group without formulas", [&] { return PickFormulaForIngredients(layers); },
       TScriptedPicks::TFormulaAnswer{"", Q(Iniciador)}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picks.Log.clear();
    // One answer per case. For the group without formulas it goes unused: the picker returns -1
    // and logs nothing.
    picks.Formulas = {c.answer};
    EXPECT_EQ(c.pick(), c.result);
    EXPECT_EQ(picks.Log, c.log);
  }
}

TEST_F(Pickers, ShortfallOffersTheRichIngredientsOfTheGroupRichestFirst) {
  // Unticked members of the catalogue count too.
  dm.CambiarEI(ids.Grupo, ids.Ins(Pescado));
  picks.Shortfalls = {Q(Pescado)};
  // The threshold is 44, and Soya44 at exactly 44.0000 is listed, so the list includes values
  // equal to the minimum. The scripted answer comes back with its id, name and value 65.
  const TShortfallPick pick = PickIngredientForShortfall(ids.Grupo, ids.Nut(Proteina), Currency::FromInt(44));
  EXPECT_EQ(picks.Log, QStringList{"shortfall " + Q("Insertar restricción: ") +
                                   Q(Lisina78) + "=95.0000, " + Q(Pescado) + "=65.0000, " + Q(Gluten) +
                                   "=62.0000, " + Q(Metionina99) + "=58.1000, " + Q(CarneHueso) + "=50.4000, " +
                                   Q(Soya48) + "=48.5000, " + Q(Soya44) + "=44.0000"});
  EXPECT_EQ(pick.Id, ids.Ins(Pescado));
  EXPECT_EQ(pick.ResNombre, Q(Pescado));
  EXPECT_EQ(pick.ResValor, Currency::FromInt(65));

  // Cancelled, or nothing rich enough: -1, no name, no value.
  for (const Currency min : {Currency::FromInt(44), Currency::FromInt(96)}) {
    picks.Log.clear();
    picks.Shortfalls = {std::nullopt};
    const TShortfallPick none = PickIngredientForShortfall(ids.Grupo, ids.Nut(Proteina), min);
    EXPECT_EQ(none.Id, -1);
    EXPECT_TRUE(none.ResNombre.isEmpty());
    EXPECT_EQ(none.ResValor, Currency());
    EXPECT_EQ(picks.Log.size(), min == Currency::FromInt(44) ? 1 : 0);
  }
  // Another group's catalogue: the new group lists every ingredient.
  const std::int32_t other = InsertarGrupo(dm, "Ponedoras", ids.Precio);
  picks.Log.clear();
  // The minimum is given in raw units here. The new group's list shows sodium sources from the
  // whole catalogue, richest first.
  PickIngredientForShortfall(other, ids.Nut(Sodio), Currency::FromRaw(3000));
  EXPECT_EQ(picks.Log, QStringList{"shortfall " + Q("Insertar restricción: ") + Q(Sal) + "=39.3000, " +
                                   Q(Bicarbonato) + "=27.0000, " + Q(Pescado) + "=0.8000, " + Q(CarneHueso) +
                                   "=0.7300"});
}

TEST_F(Pickers, TheScriptedEditorChecksTypedLimitsAsTheDialogDoes) {
  // Two typed answers: the first, with a minimum of "abc", is refused with the numeric warning,
  // and the editor then takes the second.
  picks.Limits = {TScriptedPicks::TTypedLimits{"abc", "10"}, TScriptedPicks::TTypedLimits{"2", "10"}};
  Currency min, max = Currency::FromInt(100);
  // The log line shows the starting bounds as [0.0000|100.0000] and the extra pair as R 3.25|0.
  ASSERT_TRUE(EditRestriccion(Q(Maiz), min, max, {Currency::FromRaw(32500), Currency()}));
  EXPECT_EQ(min, Currency::FromInt(2));
  EXPECT_EQ(max, Currency::FromInt(10));
  EXPECT_EQ(picks.Log, QStringList{"edit ingredient " + Q(Maiz) + " [0.0000|100.0000] R 3.25|0"});
  EXPECT_EQ(ui.Messages("warning"), QStringList{Q("No es un valor numérico.")});
  picks.Log.clear();
  // Both typed answers are used up, so the nutrient editor returns false and min keeps the 2 set
  // before.
  EXPECT_FALSE(EditRestriccionN(Q(Sodio), min, max));
  EXPECT_EQ(min, Currency::FromInt(2));
  max = Currency();
  EXPECT_FALSE(EditRestriccionN(Q(Sodio), min, max));
  // An empty max shows as nothing after the bar.
  EXPECT_EQ(picks.Log.back(), "edit nutrient " + Q(Sodio) + " [2.0000|]");
}

}  // namespace
}  // namespace vorl::testing
