// Copy and paste of the formula window's restriction grids, through the
// keys a person presses (routed to the grid that has the focus): a table of
// clipboard texts against the limits they leave, a copy from one window
// pasted into another, and a paste that fails part-way.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <map>

#include "decimal_separator.h"
#include "formula_fixture.h"
#include "helpers.h"
#include "tdm_kfx.h"
#include "widgets/grid_helpers.h"
#include "widgets/grid_keys.h"
#include "windows/restriction_paste.h"

namespace vorl::testing {
namespace {

namespace n = fixtures::names;

class FormulaPaste : public TFormulaFixture {
protected:
  void Press(TfFor& Form, QWidget* Grid, TGridKey Key) {
    Activate(&Form);
    Grid->setFocus();
    ProcessEvents();
    QTest::keySequence(Grid, GridKeySequence(Key));
    ProcessEvents();
  }
  void Paste(TfFor& Form, TRestrictionGrid* Grid, const QString& Text) {
    QGuiApplication::clipboard()->setText(Text);
    Press(Form, Grid, TGridKey::Paste);
  }
  static QString Clip() { return QGuiApplication::clipboard()->text(); }
};

TEST_F(FormulaPaste, ClipboardTextsAgainstTheLimitsTheyLeave) {
  // The infeasible starter: maize 0..100 among its ingredients, fibre 0..3
  // among its nutrients; sorghum, wheat, fat and sodium are not in it.
  struct Case {
    const char* what;
    bool ins;
    const char* text;
    std::map<std::string, std::string> changed;  // name -> "min|max|status"
    char separator = '.';
    bool refused = false;
    // What the user is told: every line read is counted once.
    const char* report = "";
  };
  const Case cases[] = {
      {"header", true, "Insumo\tR. Mínima\tR. Máxima\t\r\nMaíz amarillo\t1\t50\t\r\nSorgo\t0\t20\t\r\n",
       {{n::Maiz, "1.0000|50.0000|1"}, {n::Sorgo, "0.0000|20.0000|1"}}},
      {"header with results", true, "Insumo\tR. Mínima\tResultado\tR. Máxima\t\r\nMaíz amarillo\t1\t40\t50\t\r\n",
       {{n::Maiz, "1.0000|50.0000|1"}}},
      {"no header, LF", true, "Sorgo\t2\t20\nTrigo\t0\t10",
       {{n::Sorgo, "2.0000|20.0000|1"}, {n::Trigo, "0.0000|10.0000|1"}}},
      {"empty lines first", true, "\r\n\r\nSorgo\t2\t20\r\n\r\n", {{n::Sorgo, "2.0000|20.0000|1"}}},
      {"a name twice", true, "Sorgo\t2\t20\r\nSorgo\t3\t25\r\n", {{n::Sorgo, "3.0000|25.0000|1"}}},
      // An empty ingredient maximum is 100, as the editor and the solve read it.
      {"lines that do not fit", true,
       "Cebada\t1\t2\r\nSorgo\t1\t\r\nTrigo\tdos\t3\r\nAfrechillo de trigo\t1\r\nMaíz amarillo\t1 000\t5\r\n",
       {{n::Sorgo, "1.0000|100.0000|1"}}, '.', false,
       "Se leyeron 5 líneas del portapapeles:\n"
       "• 1 se agregó como restricción nueva.\n"
       "• 1 se omitió porque faltan la restricción mínima o la máxima.\n"
       "• 2 se omitieron porque una restricción no es un número o es negativa.\n"
       "• 1 se omitió porque no hay ningún insumo con ese nombre.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"negative limits", true, "Sorgo\t-1\t20\r\nTrigo\t0\t-5\r\n", {}, '.', false,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 2 se omitieron porque una restricción no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"a mix's list", true, "Insumo\tValor\t%\t\r\nMaíz amarillo\t600\t60\t\r\n", {}, '.', true},
      {"a nutrient list", true, "Nutriente\tR. Mínima\tR. Máxima\t\r\nGrasa\t1\t2\t\r\n", {}, '.', false,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque una restricción no es un número o es negativa.\n"
       "• 1 se omitió porque no hay ningún insumo con ese nombre.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"decimal comma", true, "Sorgo\t2,5\t20", {{n::Sorgo, "2.5000|20.0000|1"}}, ','},
      // Group separators where they group by three; elsewhere the line is refused, and said so.
      {"grouped, comma", true, "Sorgo\t2,5\t1.000\r\nTrigo\t1.5\t20\r\n", {{n::Sorgo, "2.5000|1000.0000|1"}}, ',',
       false,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó como restricción nueva.\n"
       "• 1 se omitió porque una restricción no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      // "0.125" is never 125 where the comma separates decimals.
      {"a leading zero, comma", true, "Sorgo\t0.125\t20\r\nTrigo\t0,125\t20\r\n", {{n::Trigo, "0.1250|20.0000|1"}},
       ',', false,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• 1 se agregó como restricción nueva.\n"
       "• 1 se omitió porque una restricción no es un número o es negativa.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      // A number beyond an amount's range is said to be so, with the range;
      // a line with another fault besides is counted with that fault.
      {"numbers too large", true,
       "Sorgo\t1e999\t20\r\nTrigo\t0\t922337203685477.5808\r\nMaíz amarillo\t1e308\tdos\r\n", {}, '.', false,
       "Se leyeron 3 líneas del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque una restricción no es un número o es negativa.\n"
       "• 2 se omitieron porque una restricción es demasiado grande: escriba un valor entre 0 y 922337203685477.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"grouped, point", true, "Sorgo\t2.5\t1,000\r\nMaíz amarillo\t1\t60\r\n",
       {{n::Sorgo, "2.5000|1000.0000|1"}, {n::Maiz, "1.0000|60.0000|1"}}},
      {"nutrients with header", false, "Nutriente\tR. Mínima\tR. Máxima\t\r\nGrasa\t1\t\t\r\nFibra Cruda\t0\t4\t\r\n",
       {{n::Grasa, "1.0000|-|1"}, {n::Fibra, "0.0000|4.0000|1"}}},
      {"nutrient without maximum", false, "Sodio\t0.1\t", {{n::Sodio, "0.1000|-|1"}}},
      {"a nutrient too large", false, "Grasa\t1e308\t\r\nSodio\t0\t-1e999\r\n", {}, '.', false,
       "Se leyeron 2 líneas del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 2 se omitieron porque una restricción es demasiado grande: escriba un valor entre 0 y 922337203685477.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"unknown nutrient", false, "Vitamina Z\t1\t2\r\n", {}, '.', false,
       "Se leyó 1 línea del portapapeles:\n"
       "• No se tomó ninguna.\n"
       "• 1 se omitió porque no hay ningún nutriente con ese nombre.\n"
       "Corrija las líneas omitidas y vuelva a pegarlas."},
      {"a mix's nutrient list", false, "Nutriente\tUnidad\tValor\t\r\nGrasa\t%\t3\t\r\n", {}, '.', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSeparatorScope separator(c.separator);
    TfForAF* f = OpenFormula(ids.Imposible);
    ASSERT_NE(f, nullptr);
    TRestrictionGrid* grid = c.ins ? f->dbgI : f->dbgN;
    std::vector<std::string> expected;
    for (const std::string& row : Limits(*f, c.ins))
      if (!c.changed.count(row.substr(0, row.find('|')))) expected.push_back(row);
    for (const auto& [name, limit] : c.changed) expected.push_back(name + "|" + limit);
    std::sort(expected.begin(), expected.end());
    ui.Clear();
    Paste(*f, grid, QString::fromUtf8(c.text));
    EXPECT_EQ(Limits(*f, c.ins), expected);
    EXPECT_EQ(grid->Query().RecordCount(), static_cast<int>(expected.size()));
    const QStringList warned = c.refused ? QStringList{U(kForeignPasteHeader)}
                               : *c.report ? QStringList{U(c.report)}
                                           : QStringList();
    EXPECT_EQ(ui.Messages("warning"), warned);
    EXPECT_TRUE(ui.Messages("information").isEmpty());
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    EXPECT_TRUE(grid->updatesEnabled());
  }
}

TEST_F(FormulaPaste, CopyThenPasteIntoAnotherWindowGivesTheSameLimits) {
  // An ingredient limit stored without a maximum, as older files hold: it
  // copies with an empty maximum, which the paste reads as 100.
  ASSERT_EQ(dm.Db().Execute("UPDATE RIns SET \"Max\" = NULL WHERE IdF = ? AND IdI = ?", ids.Crecimiento,
                            ids.Ins(n::Soya48)),
            1);
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "results shown" : "results hidden");
    TfForAF* from = OpenFormula(ids.Crecimiento);
    ASSERT_NE(from, nullptr);
    if (solved) PressF9(*from);
    TfForAF* to = OpenFormula(ids.Imposible);
    ASSERT_NE(to, nullptr);
    for (auto [ins, title] : {std::pair{true, "Insumo"}, {false, "Nutriente"}}) {
      SCOPED_TRACE(title);
      TRestrictionGrid* source = ins ? from->dbgI : from->dbgN;
      Press(*from, source, TGridKey::SelectAll);
      EXPECT_EQ(source->selectionModel()->selectedRows().size(), source->Query().RecordCount());
      Press(*from, source, TGridKey::Copy);
      const QString header = QString::fromUtf8(title) + (solved ? U("\tR. Mínima\tResultado\tR. Máxima\t\r\n")
                                                               : U("\tR. Mínima\tR. Máxima\t\r\n"));
      EXPECT_TRUE(Clip().startsWith(header)) << Clip().toStdString();
      EXPECT_EQ(Clip().count("\r\n"), source->Query().RecordCount() + 1);
      // The status and the price or unit columns are back.
      EXPECT_FALSE(source->isColumnHidden(kColUsar));
      EXPECT_FALSE(source->isColumnHidden(kColPrecioUnidad));

      // Pasted into the other grid's window, the key reaches only that grid.
      const auto otherBefore = Limits(*to, !ins);
      Press(*to, ins ? to->dbgI : to->dbgN, TGridKey::Paste);
      EXPECT_EQ(Limits(*to, !ins), otherBefore);
      std::map<std::string, std::string> pasted;
      for (const std::string& row : Limits(*to, ins)) pasted[row.substr(0, row.find('|'))] = row;
      for (std::string row : Limits(*from, ins)) {
        // Name, minimum and maximum match; the status is the window's own.
        const std::string name = row.substr(0, row.find('|'));
        SCOPED_TRACE(name);
        ASSERT_TRUE(pasted.count(name));
        if (ins && name == n::Soya48) {
          EXPECT_NE(row.find("|-|"), std::string::npos) << row;
          row.replace(row.find("|-|"), 3, "|100.0000|");
        }
        EXPECT_EQ(pasted[name].substr(0, pasted[name].rfind('|')), row.substr(0, row.rfind('|')));
      }
      EXPECT_TRUE(ui.Messages("warning").isEmpty()) << ui.Log.join('\n').toStdString();
    }
  }
}

// A nutrient maximum of 0 is no maximum: the grid shows it empty, as a
// missing one, before and after a solve, and its copy agrees, so that a
// paste reads it back as none. An ingredient maximum of 0 is a real limit.
TEST_F(FormulaPaste, ANutrientMaximumOf0IsShownAndCopiedAsNone) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // Fat added with the editor's maximum left empty stores 0; protein's is NULL.
  dm.NuevaRN(f->R.tIdM, ids.Nut(n::Grasa), Currency(), Currency());
  dm.EditarRI(f->R.tIdM, ids.Ins(n::Sal), Currency(), Currency());
  Refrescar(f->dbgN->Query(), 0);
  Refrescar(f->dbgI->Query(), 0);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM temp.TRN WHERE \"Max\" = 0 AND IdN = " + std::to_string(ids.Nut(n::Grasa))), 1);
  const auto shown = [](TRestrictionGrid& g, const char* name) {
    auto& q = g.Query();
    for (int r = 0; r < q.RecordCount(); ++r)
      if (q.CellText(r, kColNombre) == U(name)) return g.model()->index(r, kColMax).data().toString();
    return QString("none");
  };
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "solved" : "not solved");
    if (solved) PressF9(*f);
    EXPECT_EQ(shown(*f->dbgN, n::Grasa), "");
    EXPECT_EQ(shown(*f->dbgN, n::Proteina), "");
    EXPECT_EQ(shown(*f->dbgN, n::Fibra), "3.0000");
    EXPECT_EQ(shown(*f->dbgI, n::Sal), "0.0000");
    Press(*f, f->dbgN, TGridKey::SelectAll);
    Press(*f, f->dbgN, TGridKey::Copy);
    EXPECT_TRUE(Clip().contains("\r\nGrasa\t0.0000" + (solved ? QString("\t") : QString()))) << Clip().toStdString();
    for (const QString& line : Clip().split("\r\n")) {
      if (line.startsWith("Grasa\t")) {
        EXPECT_TRUE(line.endsWith("\t\t")) << line.toStdString();
      }
    }
  }
  // Pasted back, the line keeps no maximum.
  ui.Clear();  // the infeasible formula's warning
  Press(*f, f->dbgN, TGridKey::Paste);
  EXPECT_TRUE(Limit(*f, false, n::Grasa).starts_with("0.0000|-|")) << Limit(*f, false, n::Grasa);
  EXPECT_TRUE(ui.Messages("warning").isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(FormulaPaste, APasteMarksNamesMissingFromTheGroupsCatalogue) {
  const std::int32_t sorgo = ids.Ins(n::Sorgo);
  dm.Db().Execute("DELETE FROM EI WHERE IdG = ? AND IdI = ?", ids.Grupo, sorgo);
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(VarArrayContains(f->InsCatError, sorgo));
  Paste(*f, f->dbgI, "Sorgo\t0\t10\r\n");
  EXPECT_EQ(Limit(*f, true, n::Sorgo), "0.0000|10.0000|1");
  EXPECT_TRUE(VarArrayContains(f->InsCatError, sorgo));
}

TEST_F(FormulaPaste, APasteThatFailsPartWayChangesNothing) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  const auto before = Limits(*f, true);
  // Sorghum cannot be added: the maize line before it is undone too.
  dm.Db().Execute("CREATE TEMP TRIGGER no_sorghum BEFORE INSERT ON TRI WHEN NEW.IdI = " +
                  std::to_string(ids.Ins(n::Sorgo)) + " BEGIN SELECT RAISE(ABORT, 'no'); END");
  ui.Clear();
  Paste(*f, f->dbgI, "Maíz amarillo\t1\t50\r\nSorgo\t0\t10\r\n");
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(Limits(*f, true), before);
  EXPECT_TRUE(f->dbgI->updatesEnabled());
  EXPECT_EQ(f->dbgI->Query().RecordCount(), static_cast<int>(before.size()));
}

}  // namespace
}  // namespace vorl::testing
