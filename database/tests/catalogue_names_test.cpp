// Names in the nutrient and ingredient catalogues: a name another item of
// the same catalogue holds is refused by every operation that creates or
// renames an item, copies take a free name, control characters are refused
// in every name; files that already hold two items of one name keep working.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue_names.h"
#include "catalogue_rows.h"
#include "group_rows.h"
#include "mix_window_rows.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

using CatalogueNamesTest = SampleKfxTest;

// The refusal's text, or "" when the operation went through. Each is a
// refusal of what the user gave, which the windows leave to be corrected.
std::string Refusal(const std::function<void()>& Operation) {
  try {
    Operation();
  } catch (const db::InputError& e) {
    return e.what();
  }
  return {};
}

TEST_F(CatalogueNamesTest, ANameAnotherItemHoldsIsRefusedAndChangesNothing) {
  const struct {
    const char* what;
    std::function<void()> operation;
    const char* refusal;  // "" when allowed
  } cases[] = {
      {"new nutrient", [&] { dm.NuevoNutriente("Fibra", "%", 0); }, "Ya existe un nutriente llamado «Fibra»."},
      {"new price of a nutrient's name", [&] { dm.NuevoNutriente("Grasa", "", 1); },
       "Ya existe un nutriente llamado «Grasa»."},
      {"new ingredient", [&] { dm.NuevoInsumo("Soya"); }, "Ya existe un insumo llamado «Soya»."},
      {"nutrient renamed", [&] { EditarNutriente(dm, ids.grasa, "Proteína", "%", 0); },
       "Ya existe un nutriente llamado «Proteína»."},
      {"ingredient renamed", [&] { EditarInsumo(dm, ids.maiz, "Trigo"); }, "Ya existe un insumo llamado «Trigo»."},
      // The look-ups compare the exact text, and so does the guard.
      {"other case", [&] { dm.NuevoInsumo("soya"); }, ""},
      {"trailing blank", [&] { EditarInsumo(dm, ids.maiz, "Trigo "); }, ""},
      // The two catalogues are apart.
      {"an ingredient's name for a nutrient", [&] { dm.NuevoNutriente("Maíz", "%", 0); }, ""},
      {"a nutrient's name for an ingredient", [&] { dm.NuevoInsumo("Fibra"); }, ""},
      // An item keeps its own name when its other fields change.
      {"same name, other unit", [&] { EditarNutriente(dm, ids.fibra, "Fibra", "g/kg", 0); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TableSnapshot before = Snapshot();
    const std::string refusal = Refusal(c.operation);
    if (*c.refusal == '\0') {
      EXPECT_EQ(refusal, "");
      continue;
    }
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
    EXPECT_NE(refusal.find("Escriba otro nombre"), std::string::npos);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_EQ(Count("Ins WHERE Nombre = 'Soya'"), 1);
  EXPECT_EQ(Count("Nut WHERE Nombre = 'Fibra'"), 1);
}

TEST_F(CatalogueNamesTest, ATooLongOrBlankNameIsRefusedAsInput) {
  const std::string tooLong(36, 'x');
  const struct {
    const char* what;
    std::function<void()> operation;
  } cases[] = {
      {"ingredient renamed too long", [&] { EditarInsumo(dm, ids.maiz, tooLong); }},
      {"new nutrient too long", [&] { dm.NuevoNutriente(tooLong, "%", 0); }},
      {"unit too long", [&] { EditarNutriente(dm, ids.fibra, "Fibra", std::string(13, 'g'), 0); }},
      {"blank ingredient", [&] { EditarInsumo(dm, ids.maiz, "  "); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TableSnapshot before = Snapshot();
    EXPECT_NE(Refusal(c.operation), "");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(CatalogueNamesTest, CopiesTakeAFreeNameWithinTheLimit) {
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(ids.soya)}), std::vector<std::string>{"Soya copia"});
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(ids.soya)}),
            std::vector<std::string>{"Soya copia 2"});
  EXPECT_EQ(Rows("SELECT Nombre FROM Nut WHERE Id = ?", {dm.CopiarNutriente(ids.fibra)}),
            std::vector<std::string>{"Fibra copia"});
  // A copy of a copy.
  const std::int32_t copy = dm.GetIdInsumo("Soya copia");
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(copy)}),
            std::vector<std::string>{"Soya copia copia"});
  // A long name is cut so that the copy's name fits, never inside a character.
  const std::string longName = std::string(29, 'x') + "ñáéíóú";  // 35 characters
  const std::int32_t source = dm.NuevoInsumo(longName);
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(source)}),
            std::vector<std::string>{std::string(29, 'x') + " copia"});
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(source)}),
            std::vector<std::string>{std::string(27, 'x') + " copia 2"});
}

TEST_F(CatalogueNamesTest, NewItemsAreOfferedAFreeNameWithinTheLimit) {
  const auto offered = [&](ops::TCatalogue Catalogue, const std::string& Name) {
    return ops::FreeNewName(dm.Db(), Catalogue, Name);
  };
  EXPECT_EQ(offered(ops::TCatalogue::Ingredients, "Nuevo insumo"), "Nuevo insumo");
  dm.NuevoInsumo("Nuevo insumo");
  EXPECT_EQ(offered(ops::TCatalogue::Ingredients, "Nuevo insumo"), "Nuevo insumo 2");
  dm.NuevoInsumo("Nuevo insumo 2");
  EXPECT_EQ(offered(ops::TCatalogue::Ingredients, "Nuevo insumo"), "Nuevo insumo 3");
  // The catalogues are apart; a price's name is taken for every nutrient.
  EXPECT_EQ(offered(ops::TCatalogue::Nutrients, "Nuevo insumo"), "Nuevo insumo");
  dm.NuevoNutriente("Nuevo nutriente", "", 1);
  EXPECT_EQ(offered(ops::TCatalogue::Nutrients, "Nuevo nutriente"), "Nuevo nutriente 2");
  // A name at the limit is cut, never inside a character, to make room for the number.
  const std::string longName = std::string(29, 'x') + "ñáéíóú";  // 35 characters
  dm.NuevoNutriente(longName, "%", 0);
  EXPECT_EQ(offered(ops::TCatalogue::Nutrients, longName), std::string(29, 'x') + "ñáéí 2");
}

TEST_F(CatalogueNamesTest, AFileWithTwoItemsOfOneNameStillWorks) {
  // Written by an older program, which did not refuse the second one.
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES ('Soya')");
  dm.Db().Execute("INSERT INTO Nut (Nombre, Unidad, IdT) VALUES ('Fibra', '%', 0)");
  const std::int32_t soya2 = static_cast<std::int32_t>(*Scalar("SELECT MAX(Id) FROM Ins"));
  const std::int32_t fibra2 = static_cast<std::int32_t>(*Scalar("SELECT MAX(Id) FROM Nut"));
  EXPECT_EQ(dm.GetIdInsumo("Soya"), ids.soya);
  // Either item keeps its name when edited, or takes a free one.
  EditarInsumo(dm, soya2, "Soya");
  EditarNutriente(dm, ids.fibra, "Fibra", "g", 0);
  EditarNutriente(dm, fibra2, "Fibra", "g", 2);
  EditarInsumo(dm, soya2, "Soya integral");
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {soya2}), std::vector<std::string>{"Soya integral"});
  // Once renamed, the old name is taken by the other item.
  EXPECT_THROW(EditarInsumo(dm, soya2, "Soya"), db::DatabaseError);
  EXPECT_EQ(Rows("SELECT Nombre FROM Nut WHERE Id = ?", {dm.CopiarNutriente(fibra2)}),
            std::vector<std::string>{"Fibra copia"});
}

// Every operation that writes a name or a unit the user gave, with the
// subject its refusal names. The unit is cut to its length in bytes: the
// texts below keep their odd character within that.
struct TNameWrite {
  const char* what;
  std::function<void(const std::string&)> operation;
  const char* subject;
};

std::vector<TNameWrite> NameWrites(TdmWuq& dm, const SampleIds& ids) {
  const std::int32_t mix = dm.NuevaMezcla("Mezcla", ids.grupo);
  const std::int32_t working = dm.GeneraFormulaTemporal(ids.formula);
  return {
      {"new ingredient", [&dm](const std::string& s) { dm.NuevoInsumo(s); }, "El nombre del insumo"},
      {"new nutrient", [&dm](const std::string& s) { dm.NuevoNutriente(s, "%", 0); }, "El nombre del nutriente"},
      {"new nutrient's unit", [&dm](const std::string& s) { dm.NuevoNutriente("Lisina", s.substr(0, 12), 0); },
       "La unidad"},
      {"ingredient renamed", [&dm, ids](const std::string& s) { EditarInsumo(dm, ids.maiz, s); },
       "El nombre del insumo"},
      {"nutrient renamed", [&dm, ids](const std::string& s) { EditarNutriente(dm, ids.fibra, s, "%", 0); },
       "El nombre del nutriente"},
      {"nutrient's unit",
       [&dm, ids](const std::string& s) { EditarNutriente(dm, ids.fibra, "Fibra", s.substr(0, 12), 0); },
       "La unidad"},
      {"new formula", [&dm, ids](const std::string& s) { dm.NuevaFormula(s, ids.grupo); }, "El nombre de la fórmula"},
      {"working copy renamed", [&dm, working](const std::string& s) { RenombrarFormulaTemporal(dm, working, s); },
       "El nombre de la fórmula"},
      {"new mix", [&dm, ids](const std::string& s) { dm.NuevaMezcla(s, ids.grupo); }, "El nombre de la mezcla"},
      {"mix renamed", [&dm, mix](const std::string& s) { RenombrarMezcla(dm, mix, s); }, "El nombre de la mezcla"},
      {"new group", [&dm, ids](const std::string& s) { InsertarGrupo(dm, s, ids.precio); }, "El nombre del grupo"},
      {"group renamed", [&dm, ids](const std::string& s) { EditarGrupo(dm, ids.grupo, s, ids.precio); },
       "El nombre del grupo"},
  };
}

TEST_F(CatalogueNamesTest, ControlCharactersAreRefusedInEveryName) {
  const std::string texts[] = {std::string("Avena\0oculta", 12), "Avena\toculta", "Avena\noculta", "Avena\roculta",
                               "Avena\x1b", "Avena\x7f", "Avena\xc2\x85oculta"};  // the last: U+0085
  for (const TNameWrite& o : NameWrites(dm, ids)) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(o.what) + " [" + text + "]");
      const TableSnapshot before = Snapshot();
      const std::string refusal = Refusal([&] { o.operation(text); });
      EXPECT_EQ(refusal.rfind(std::string(o.subject) + " tiene caracteres de control", 0), 0u) << refusal;
      EXPECT_EQ(Snapshot(), before);
    }
  }
  // Letters beyond ASCII are no control characters.
  EXPECT_GT(dm.NuevoInsumo("Ñandú ¿sí? — «ok»"), 0);
  // A copy of an item whose name holds one (written by another tool) is refused too.
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", std::string("Avena\toculta"));
  const std::int32_t bad = static_cast<std::int32_t>(*Scalar("SELECT MAX(Id) FROM Ins"));
  const TableSnapshot before = Snapshot();
  EXPECT_NE(Refusal([&] { dm.CopiarInsumo(bad); }).find("caracteres de control"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

// A format character is invisible or nearly so: "Trigo" with a zero-width
// space after it reads "Trigo" and is another name to every look-up. Every
// name and unit refuses them as it refuses control characters.
TEST_F(CatalogueNamesTest, FormatCharactersAreRefusedInEveryName) {
  const std::string texts[] = {
      "Trigo\u200B",       // zero-width space
      "\u202EolleM",       // right-to-left override
      "\uFEFFSoya",        // byte order mark
      "Ma\u00ADíz",        // soft hyphen
      "Avena\u2060",       // word joiner
      "So\u200Dya",        // zero-width joiner
      "\u2066Sal\u2069",  // direction isolates
      "Cal\U000E0001",     // a language tag, beyond the 16-bit range
  };
  for (const TNameWrite& o : NameWrites(dm, ids)) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(o.what) + " [" + text + "]");
      const TableSnapshot before = Snapshot();
      const std::string refusal = Refusal([&] { o.operation(text); });
      EXPECT_EQ(refusal, std::string(o.subject) +
                             " tiene caracteres invisibles de formato (un espacio de ancho cero, una marca de "
                             "dirección del texto, un guion opcional u otro). Escríbalo de nuevo sin ellos.");
      EXPECT_EQ(Snapshot(), before);
    }
  }
  // Marks that join a letter and signs that show are no format characters.
  EXPECT_GT(dm.NuevoInsumo("Jalapen\u0303o \u20AC \u00B7 \u2014"), 0);
  // Nor a copy of an item holding one (written by another tool).
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", std::string("Trigo\u200B"));
  const std::int32_t bad = static_cast<std::int32_t>(*Scalar("SELECT MAX(Id) FROM Ins"));
  const TableSnapshot before = Snapshot();
  EXPECT_NE(Refusal([&] { dm.CopiarInsumo(bad); }).find("caracteres invisibles de formato"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

// Copies of groups, formulas and mixes take a free name as catalogue
// copies do: free among the groups, and among the formulas (mixes) of the
// copy's group; a copy of a whole group keeps its formulas' and mixes'
// names, in a group of its own.
TEST_F(CatalogueNamesTest, GroupFormulaAndMixCopiesTakeAFreeNameWithinTheLimit) {
  const auto name = [&](const char* table, std::int32_t id) {
    return Rows(std::string("SELECT Nombre FROM ") + table + " WHERE Id = ?", {id}).at(0);
  };
  const std::int32_t mix = dm.NuevaMezcla("Premezcla", ids.grupo);
  const std::int32_t other = InsertarGrupo(dm, "Cerdos", ids.precio);
  // A name beside another group's formula of that name is free.
  dm.NuevaFormula("Inicio copia", other);

  EXPECT_EQ(name("Formulas", dm.CopiarFormula(ids.formula)), "Inicio copia");
  EXPECT_EQ(name("Formulas", dm.CopiarFormula(ids.formula)), "Inicio copia 2");
  EXPECT_EQ(name("Mezclas", dm.CopiarMezcla(mix)), "Premezcla copia");
  EXPECT_EQ(name("Mezclas", dm.CopiarMezcla(mix)), "Premezcla copia 2");
  const std::int32_t group = dm.CopiarGrupo(ids.grupo);
  EXPECT_EQ(name("Grupos", group), "Aves copia");
  EXPECT_EQ(name("Grupos", dm.CopiarGrupo(ids.grupo)), "Aves copia 2");
  EXPECT_EQ(Rows("SELECT Nombre FROM Formulas WHERE IdG = ? ORDER BY Id", {group}),
            Rows("SELECT Nombre FROM Formulas WHERE IdG = ? ORDER BY Id", {ids.grupo}));
  EXPECT_EQ(Rows("SELECT Nombre FROM Mezclas WHERE IdG = ? ORDER BY Id", {group}),
            Rows("SELECT Nombre FROM Mezclas WHERE IdG = ? ORDER BY Id", {ids.grupo}));

  // A name at the limit is cut, never inside a character, to make room.
  const struct {
    const char* table;
    int limit;
    std::function<std::int32_t(const std::string&)> make;
    std::function<std::int32_t(std::int32_t)> copy;
  } longNames[] = {
      {"Grupos", 25, [&](const std::string& s) { return InsertarGrupo(dm, s, ids.precio); },
       [&](std::int32_t id) { return dm.CopiarGrupo(id); }},
      {"Formulas", 40, [&](const std::string& s) { return dm.NuevaFormula(s, ids.grupo); },
       [&](std::int32_t id) { return dm.CopiarFormula(id); }},
      {"Mezclas", 30, [&](const std::string& s) { return dm.NuevaMezcla(s, ids.grupo); },
       [&](std::int32_t id) { return dm.CopiarMezcla(id); }},
  };
  for (const auto& c : longNames) {
    SCOPED_TRACE(c.table);
    const std::string x(static_cast<std::size_t>(c.limit - 6), 'x');
    const std::int32_t source = c.make(x + "ñáéíóú");
    EXPECT_EQ(name(c.table, c.copy(source)), x + " copia");
    EXPECT_EQ(name(c.table, c.copy(source)), std::string(x.size() - 2, 'x') + " copia 2");
  }
}

}  // namespace
}  // namespace vorl::dbtest
