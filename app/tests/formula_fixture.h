#pragma once
// The formula window's commands on the sample database: moving to a row by
// name, reading the working copy's limits back, a stand-in mix window.
#include <QAction>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "formula_queries.h"
#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows_fixture.h"

namespace vorl::testing {

class TFormulaFixture : public TWindowsFixture {
protected:
  explicit TFormulaFixture(bool ReadOnly = false) : TWindowsFixture(ReadOnly) {}

  // Makes the row named `Name` the grid's current row.
  static void Select(TRestrictionGrid& Grid, const std::string& Name) {
    auto& q = Grid.Query();
    for (int r = 0; r < q.RecordCount(); ++r)
      if (q.CellText(r, kColNombre) == U(Name)) {
        Grid.setCurrentIndex(q.index(r, kColNombre));
        ASSERT_EQ(q.Current(), r);
        return;
      }
    FAIL() << "no row " << Name;
  }

  // One limit of the working copy as "min|max|status" ("-" for an empty
  // maximum), "none" when the item is not restricted.
  std::string Limit(const TfFor& Form, bool Ins, const std::string& Name) {
    for (const std::string& row : Limits(Form, Ins))
      if (row.starts_with(Name + "|")) return row.substr(Name.size() + 1);
    return "none";
  }
  // Every limit of the working copy as "name|min|max|status", by name.
  std::vector<std::string> Limits(const TfFor& Form, bool Ins) {
    const TFormulaQueries q(dm, Form.R.tIdM, Form.R.Precio);
    auto text = [](const std::optional<Currency>& v) { return v ? v->ToString() : std::string("-"); };
    std::vector<std::string> rows;
    if (Ins)
      for (const auto& r : q.Ingredients())
        rows.push_back(r.Nombre + "|" + text(r.Min) + "|" + text(r.Max) + "|" + std::to_string(r.Usar));
    else
      for (const auto& r : q.Nutrients())
        rows.push_back(r.Nombre + "|" + text(r.Min) + "|" + text(r.Max) + "|" + std::to_string(r.Usar));
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // A stand-in for the mix window, so that "&Crear mezcla..." has a window
  // to open; it logs "start mezcla <id>".
  void UseFakeMixWindow() { UseFakeForm(kFormMix, "mezcla"); }

  // The window's commands by name, and which of them are enabled now.
  static inline const QStringList kCommands = {
      "acRIEdit", "acPx",     "acRIAdd",  "acRIDel",       "acRNEdit", "acRNAdd",  "acRNDel",
      "acFactor", "acInsp",   "acCopyRI", "acCopyRN",      "acSavIns", "acSavMM",  "RInsSelectAll",
      "RInsCopy", "RInsPaste", "RNutSelectAll", "RNutCopy", "RNutPaste"};
  static QAction* Command(TfFor& Form, const QString& Name) { return Form.findChild<QAction*>(Name); }
  // Presses a command's button, which its rule must allow now.
  static void Run(QAction* Action) {
    TActionUpdater::Instance().UpdateAll();
    EXPECT_TRUE(Action->isEnabled()) << Action->objectName().toStdString();
    Action->trigger();
  }
  static QStringList EnabledCommands(TfFor& Form) {
    TActionUpdater::Instance().UpdateAll();
    QStringList on;
    for (const QString& name : kCommands)
      if (QAction* a = Command(Form, name); a && a->isEnabled()) on << name;
    return on;
  }
};

}  // namespace vorl::testing
