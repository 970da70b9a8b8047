// Grid keys routed by focus: one window, two grids with their own copy,
// paste and select-all actions and a list with Shift+Ins, Shift+Del and F2.
// A real key press reaches the action of the grid that has the focus, the
// default grid's with the focus elsewhere, and nothing that is disabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "scripted_ui.h"
#include "widgets/grid_keys.h"

namespace vorl::testing {
namespace {

class GridKeys : public ::testing::Test {
protected:
  GridKeys() {
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(&items), static_cast<QWidget*>(&contents),
                       static_cast<QWidget*>(&edit)})
      layout->addWidget(w);
    items.setParent(&window);
    contents.setParent(&window);
    edit.setParent(&window);
    keys = new TGridKeys(&window);
    // The item grid serves the keys with the focus elsewhere; F2 and
    // Shift+Ins belong to it alone.
    Bind(&items, TGridKey::Copy, "copy items", true);
    Bind(&items, TGridKey::SelectAll, "select items", true);
    Bind(&items, TGridKey::Edit, "edit item", true);
    Bind(&items, TGridKey::Insert, "new item", true);
    Bind(&contents, TGridKey::Copy, "copy contents");
    Bind(&contents, TGridKey::SelectAll, "select contents");
    Bind(&contents, TGridKey::Paste, "paste contents");
    window.show();
    QApplication::setActiveWindow(&window);
    ProcessEvents();
  }
  QAction* Bind(QWidget* grid, TGridKey key, const QString& name, bool isDefault = false) {
    auto* a = new QAction(name, &window);
    menu.addAction(a);
    QObject::connect(a, &QAction::triggered, [this, name] { log << name; });
    keys->Bind(grid, key, a, isDefault);
    actions[name] = a;
    return a;
  }
  // Presses the key in `focus` and returns what ran.
  QStringList Press(QWidget* focus, const QKeySequence& key) {
    log.clear();
    focus->setFocus();
    ProcessEvents();
    QTest::keySequence(focus, key);
    ProcessEvents();
    return log;
  }

  QWidget window;
  QTableView items, contents;
  QLineEdit edit;
  QMenu menu;
  TGridKeys* keys = nullptr;
  QStringList log;
  std::map<QString, QAction*> actions;
};

TEST_F(GridKeys, EachKeyActsOnTheGridWithTheFocus) {
  struct Case {
    QWidget* focus;
    TGridKey key;
    QStringList ran;
  };
  const Case cases[] = {
      {&items, TGridKey::Copy, {"copy items"}},
      {&contents, TGridKey::Copy, {"copy contents"}},
      {&items, TGridKey::SelectAll, {"select items"}},
      {&contents, TGridKey::SelectAll, {"select contents"}},
      {&contents, TGridKey::Paste, {"paste contents"}},
      // Paste has no default grid: from the item grid it does nothing.
      {&items, TGridKey::Paste, {}},
      // Keys only the item grid has reach it from the other grid too.
      {&contents, TGridKey::Edit, {"edit item"}},
      {&contents, TGridKey::Insert, {"new item"}},
      {&items, TGridKey::Edit, {"edit item"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GridKeySequence(c.key).toString().toStdString() + " in " +
                 (c.focus == &items ? "items" : "contents"));
    EXPECT_EQ(Press(c.focus, GridKeySequence(c.key)), c.ran);
  }
}

TEST_F(GridKeys, AnEditBoxKeepsItsOwnClipboardKeys) {
  edit.setText("Maíz");
  EXPECT_EQ(Press(&edit, GridKeySequence(TGridKey::SelectAll)), QStringList());
  EXPECT_EQ(edit.selectedText(), QString::fromUtf8("Maíz"));
  // F2 means nothing to the box: the default grid's action runs.
  EXPECT_EQ(Press(&edit, GridKeySequence(TGridKey::Edit)), QStringList{"edit item"});
}

TEST_F(GridKeys, DisabledActionsDoNotRunAndMenusShowTheKeys) {
  actions["copy contents"]->setEnabled(false);
  EXPECT_EQ(Press(&contents, GridKeySequence(TGridKey::Copy)), QStringList());
  EXPECT_FALSE(keys->Press(TGridKey::Copy));
  contents.setFocus();
  actions["copy contents"]->setEnabled(true);
  EXPECT_TRUE(keys->Press(TGridKey::Copy));
  EXPECT_EQ(actions["copy items"]->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(actions["new item"]->shortcut(), QKeySequence("Shift+Ins"));
  EXPECT_EQ(actions["edit item"]->shortcut(), QKeySequence("F2"));
  // One window action per key, however many grids share it.
  int routed = 0;
  for (QAction* a : window.actions())
    if (a->shortcut() == QKeySequence("Ctrl+C")) ++routed;
  EXPECT_EQ(routed, 1);
  EXPECT_EQ(keys->KeyAction(TGridKey::Delete), nullptr);
}

}  // namespace
}  // namespace vorl::testing
