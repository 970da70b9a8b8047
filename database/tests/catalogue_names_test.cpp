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
#include "transaction.h"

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

// A name that reads on screen like a taken one (kfx::NameSkeleton) is
// refused in the same catalogue as the taken one would be, naming the item
// it reads like: a Cyrillic letter, a variation selector, a Hangul filler
// or another character that shows as nothing, a decomposed accent. Both
// catalogues, new items and renamed ones.
TEST_F(CatalogueNamesTest, ANameThatReadsLikeATakenOneIsRefusedNamingIt) {
  const struct {
    const char* typed;
    const char* taken;
  } ingredients[] = {
      {"Trigo\uFE0F", "Trigo"},       // variation selector
      {"Trigo\u034F", "Trigo"},       // combining grapheme joiner
      {"Trigo\u3164", "Trigo"},       // Hangul filler
      {"Trigo\u115F", "Trigo"},       // Hangul choseong filler
      {"Trigo\u17B4", "Trigo"},       // Khmer inherent vowel
      {"Trigo\U000E0100", "Trigo"},  // variation selector beyond 16 bits
      {"Trigo\u2800", "Trigo"},       // blank Braille pattern
      {"\u0422rigo", "Trigo"},        // Cyrillic Т
      {"So\u0443a", "Soya"},          // Cyrillic у
      {"Mai\u0301z", "Maíz"},         // the accent as a mark of its own
  };
  const struct {
    const char* typed;
    const char* taken;
  } nutrients[] = {{"Fibr\u0430", "Fibra"}, {"Grasa\uFE0F", "Grasa"}, {"Precio\u3164", "Precio"}};
  const auto refusal = [](const char* item, const char* taken, const char* typed) {
    return std::string("Ya existe ") + item + " llamado «" + taken + "», que se lee igual que «" + typed +
           "»: los dos nombres se ven iguales aunque difieran en letras parecidas (de otro alfabeto, o «rn» por «m») "
           "o en caracteres invisibles. Escriba otro nombre.";
  };
  const TableSnapshot before = Snapshot();
  for (const auto& c : ingredients) {
    SCOPED_TRACE(c.typed);
    const std::string expected = refusal("un insumo", c.taken, c.typed);
    EXPECT_EQ(Refusal([&] { dm.NuevoInsumo(c.typed); }), expected);
    // Renamed from another item's name: Maíz may take a name that reads like its own.
    const std::int32_t other = std::string(c.taken) == "Maíz" ? ids.trigo : ids.maiz;
    EXPECT_EQ(Refusal([&] { EditarInsumo(dm, other, c.typed); }), expected);
  }
  for (const auto& c : nutrients) {
    SCOPED_TRACE(c.typed);
    const std::string expected = refusal("un nutriente", c.taken, c.typed);
    EXPECT_EQ(Refusal([&] { dm.NuevoNutriente(c.typed, "%", 1); }), expected);
    EXPECT_EQ(Refusal([&] { EditarNutriente(dm, ids.proteina, c.typed, "%", 0); }), expected);
  }
  EXPECT_EQ(Snapshot(), before);
  // The two catalogues are apart.
  EXPECT_GT(dm.NuevoNutriente("\u0422rigo", "%", 0), 0);
  EXPECT_GT(dm.NuevoInsumo("Fibr\u0430"), 0);
}

// What reads differently stays free: another letter case (the look-ups tell
// them apart), an emoji with its variation selector, a name that reads like
// the item's own (a correction of it). A file that already holds two items
// that read alike keeps working; each is told apart from the others.
TEST_F(CatalogueNamesTest, ANameThatReadsDifferentlyOrLikeItsOwnIsTaken) {
  EXPECT_GT(dm.NuevoInsumo("trigo"), 0);
  EXPECT_GT(dm.NuevoInsumo("\u2764\uFE0F"), 0);
  EXPECT_EQ(Refusal([&] { dm.NuevoInsumo("\u2764"); }).rfind("Ya existe un insumo llamado «\u2764\uFE0F»", 0), 0u);
  EditarInsumo(dm, ids.trigo, "\u0422rigo");
  EditarInsumo(dm, ids.trigo, "Trigo");
  EditarNutriente(dm, ids.fibra, "Fibr\u0430", "g", 0);
  EditarNutriente(dm, ids.fibra, "Fibra", "%", 0);
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {ids.trigo}), std::vector<std::string>{"Trigo"});

  // Written by another tool, which did not refuse it.
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", std::string("\u0422rigo"));
  const std::int32_t cyrillic = static_cast<std::int32_t>(*Scalar("SELECT MAX(Id) FROM Ins"));
  EditarInsumo(dm, cyrillic, "\u0422rigo");
  EditarInsumo(dm, ids.trigo, "Trigo");
  EXPECT_EQ(Refusal([&] { EditarInsumo(dm, cyrillic, "Trigo"); }).rfind("Ya existe un insumo llamado «Trigo».", 0), 0u);
  EXPECT_EQ(Refusal([&] { dm.NuevoInsumo("Trigo\uFE0F"); }).rfind("Ya existe un insumo llamado «Trigo», que se lee", 0),
            0u);
  // Each may still be corrected to a name that reads like its own.
  EditarInsumo(dm, ids.trigo, "Trigo\uFE0F");
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {ids.trigo}), std::vector<std::string>{"Trigo\uFE0F"});
}

// Offered names and copies take a name that reads like no item's, within
// the limit.
TEST_F(CatalogueNamesTest, CopiesAndOfferedNamesReadLikeNoOtherItem) {
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", std::string("Soya copia\uFE0F"));
  dm.Db().Execute("INSERT INTO Nut (Nombre, Unidad, IdT) VALUES (?, '', 0)", std::string("Nuevo nutriente\u3164"));
  EXPECT_EQ(Rows("SELECT Nombre FROM Ins WHERE Id = ?", {dm.CopiarInsumo(ids.soya)}),
            std::vector<std::string>{"Soya copia 2"});
  EXPECT_EQ(ops::FreeNewName(dm.Db(), ops::TCatalogue::Nutrients, "Nuevo nutriente"), "Nuevo nutriente 2");
  // Groups, formulas and mixes likewise, each among its own.
  dm.NuevaMezcla("Premezcla copia\u034F", ids.grupo);
  const std::int32_t mix = dm.NuevaMezcla("Premezcla", ids.grupo);
  EXPECT_EQ(Rows("SELECT Nombre FROM Mezclas WHERE Id = ?", {dm.CopiarMezcla(mix)}),
            std::vector<std::string>{"Premezcla copia 2"});
  dm.NuevaFormula("Inici\u043E copia", ids.grupo);  // a Cyrillic о
  EXPECT_EQ(Rows("SELECT Nombre FROM Formulas WHERE Id = ?", {dm.CopiarFormula(ids.formula)}),
            std::vector<std::string>{"Inicio copia 2"});
  InsertarGrupo(dm, "\u0410ves copia", ids.precio);  // a Cyrillic А
  EXPECT_EQ(Rows("SELECT Nombre FROM Grupos WHERE Id = ?", {dm.CopiarGrupo(ids.grupo)}),
            std::vector<std::string>{"Aves copia 2"});
}

// The names are told apart by an index of how each reads, kept for the
// session: it follows every write, also one undone, one made by a statement
// of its own and one made by another program meanwhile.
TEST_F(CatalogueNamesTest, TheNamesAreComparedAsTheyStandAfterEveryWrite) {
  const auto refused = [&](const std::string& name) { return !Refusal([&] { dm.NuevoInsumo(name); }).empty(); };
  // A rename and a deletion by a statement of its own.
  dm.Db().Execute("UPDATE Ins SET Nombre = 'Avena' WHERE Id = ?", ids.trigo);
  EliminarInsumo(dm, ids.soya);
  EXPECT_TRUE(refused("\u0410vena"));
  EXPECT_FALSE(refused("\u0422rigo"));
  EXPECT_FALSE(refused("So\u0443a"));
  // Writes undone.
  {
    db::Transaction undone(dm.Db());
    dm.NuevoInsumo("Cebada");
    EditarInsumo(dm, ids.maiz, "Sorgo");
    EXPECT_TRUE(refused("Cebada\uFE0F"));
  }
  EXPECT_FALSE(refused("Cebada\uFE0F"));
  EXPECT_TRUE(refused("Mai\u0301z"));
  EXPECT_FALSE(refused("S\u043Ergo"));
  // Another program's write, while the file is open here.
  {
    db::Connection other(path, db::OpenMode::ReadWrite);
    other.Execute("INSERT INTO Ins (Nombre) VALUES ('Centeno')");
    other.Execute("UPDATE Ins SET Nombre = 'Arroz' WHERE Nombre = 'Avena'");
  }
  EXPECT_TRUE(refused("\u0421enteno"));
  EXPECT_TRUE(refused("Arroz\u3164"));
  EXPECT_FALSE(refused("Avena\u3164"));
}

// A line or paragraph separator breaks the name in a grid cell ("Tri…"):
// refused in every name and unit as control characters are. A name of
// nothing but marks, blanks and characters that show as nothing would look
// blank: refused in every name the user types.
TEST_F(CatalogueNamesTest, SeparatorsAndNamesThatLookBlankAreRefused) {
  for (const TNameWrite& o : NameWrites(dm, ids)) {
    for (const std::string text : {"Tri\u2028go", "Trigo\u2029"}) {
      SCOPED_TRACE(std::string(o.what) + " [" + text + "]");
      const TableSnapshot before = Snapshot();
      EXPECT_EQ(Refusal([&] { o.operation(text); }).rfind(std::string(o.subject) + " tiene caracteres de control", 0),
                0u);
      EXPECT_EQ(Snapshot(), before);
    }
    // New formulas and mixes are named by the program; units may be empty.
    const std::string what = o.what;
    if (what.starts_with("new formula") || what.starts_with("new mix") || what.ends_with("unit")) continue;
    for (const std::string text :
         {"\u0301", " \u0303 ", "\u3164", "\uFE0F", "\u115F\u0301", "\u2800", " \u2800\u2800"}) {
      SCOPED_TRACE(std::string(o.what) + " [" + text + "]");
      const TableSnapshot before = Snapshot();
      EXPECT_EQ(Refusal([&] { o.operation(text); }),
                std::string(o.subject) +
                    " se vería vacío: solo tiene espacios, acentos sueltos o caracteres invisibles. Escriba un nombre "
                    "con letras, cifras o signos.");
      EXPECT_EQ(Snapshot(), before);
    }
  }
  // A mark on a letter, a sign alone, an emoji are names.
  EXPECT_GT(dm.NuevoInsumo("\u00F1"), 0);
  EXPECT_GT(dm.NuevoInsumo("n\u0303o"), 0);
  EXPECT_GT(dm.NuevoInsumo("%"), 0);
  EXPECT_GT(dm.NuevoInsumo("\U0001F33D"), 0);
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
