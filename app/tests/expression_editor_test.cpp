// The expression editor on the sample database: the token insertion rules,
// the undo ring driven by keys, keys on the buttons, the accelerators, Esc,
// evaluation with its errors, every function entry compiling as inserted,
// and EditFormula's endings through the pick services.
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/edit_formula.h"
#include "dialogs/expression_editor.h"
#include "dialogs/expression_memo.h"
#include "dialogs/qt_pick_services.h"
#include "element_names.h"
#include "expression_parser.h"
#include "screenshots.h"
#include "scripted_picks.h"
#include "widgets/qt_text.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

// Fixture for the editor dialog. Its helpers open a dialog ready for keys, set the text and
// selection, find keypad keys and function entries, and drive EditFormula's modal run.
class ExpressionEditor : public TWindowsFixture {
protected:
  // EditFormula asks through pick services, and with no scripted picks installed these show the
  // real dialog over the main window.
  TQtPickServices dialogs{main.get()};

  // A shown, active dialog of kind `Kind` over the database's names
  // (or `Names` when given), the focus in the expression.
  std::unique_ptr<TfEdtFor> Open(int Kind = 1, const std::vector<std::string>* Names = nullptr) {
    auto d = std::make_unique<TfEdtFor>(main.get());
    // Without Names, the dialog lists the database's names of the kind that FormulaType(Kind)
    // selects.
    d->Prepare("Calcio", "%", Kind,
               Names ? *Names : ElementNames(dm, FormulaType(Kind).Names));
    d->show();
    d->activateWindow();
    // Making the dialog the active window and focusing the expression lets QTest key clicks reach
    // the memo. ProcessEvents applies the show and the focus before the test acts.
    QApplication::setActiveWindow(d.get());
    d->ExpressionEdit->setFocus();
    ProcessEvents();
    return d;
  }
  static void SetText(TfEdtFor& d, const QString& Text, int SelStart, int SelLength) {
    d.ExpressionEdit->setPlainText(Text);
    QTextCursor c = d.ExpressionEdit->textCursor();
    // The first setPosition places the anchor and the second extends to the end with KeepAnchor.
    // For example, "abcd", 1, 2 selects "bc", and a length of 0 leaves a bare caret at SelStart.
    c.setPosition(SelStart);
    c.setPosition(SelStart + SelLength, QTextCursor::KeepAnchor);
    d.ExpressionEdit->setTextCursor(c);
  }
  static QPushButton* Key(TfEdtFor& d, const QString& Caption) {
    // Captions are matched whole, blanks included, as in " + ".
    for (QPushButton* b : d.Keypad)
      if (b->text() == Caption) return b;
    ADD_FAILURE() << "no key " << Caption.toStdString();
    // A missing key is recorded as a failure and the first key is returned, so the test goes on
    // without a null pointer.
    return d.Keypad.front();
  }
  static int Entry(TfEdtFor& d, const QString& Prefix) {
    // The first entry whose text starts with Prefix wins.
    for (int i = 0; i < d.FunctionsCombo->count(); ++i)
      if (d.FunctionsCombo->itemText(i).startsWith(Prefix)) return i;
    ADD_FAILURE() << "no entry " << Prefix.toStdString();
    // A miss returns -1, which setCurrentIndex takes as no entry chosen.
    return -1;
  }
  // The evaluator's argument separator beside the decimal separator shown.
  static QChar ArgSeparator(TfEdtFor& d) {
    // The parser is built with the decimal separator shown on the point button and then asked for
    // its argument separator. This way expected texts such as "logn(2" + sep + ")" hold under
    // either separator.
    return QChar(char16_t(expr::TExpressionParser(d.PointButton->text()[0].unicode()).ArgSeparator()));
  }
  static void Click(QPushButton* b) {
    // ProcessEvents after the click lets the insertion, and the focus going back to the
    // expression, finish before the checks.
    QTest::mouseClick(b, Qt::LeftButton);
    ProcessEvents();
  }
  static void Evaluate(TfEdtFor& d) { Click(d.Evaluate); }

  // Runs EditFormula; `Act` works on the shown dialog and should end it.
  QString RunEditFormula(int Kind, const std::function<void(TfEdtFor&)>& Act) {
    bool acted = false;
    // EditFormula does not return while its dialog is open, so Act runs from a zero timer that
    // fires inside the dialog's event loop. acted records that a dialog was found there.
    QTimer::singleShot(0, [&] {
      TfEdtFor* d = TfEdtFor::Shown();
      if (!d) return;
      acted = true;
      QApplication::setActiveWindow(d);
      d->ExpressionEdit->setFocus();
      ProcessEvents();
      Act(*d);
      ProcessEvents();
      // A dialog that Act left open is rejected, so EditFormula returns and the failure is
      // reported instead of the test hanging.
      if (TfEdtFor::Shown() && TfEdtFor::Shown()->isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        TfEdtFor::Shown()->done(QDialog::Rejected);
      }
    });
    // Starting from "old" shows that EditFormula writes the expression on every ending,
    // cancellations included.
    QString expression = "old";
    EditFormula(U(fixtures::names::Calcio), "%", Kind, expression);
    EXPECT_TRUE(acted) << "no dialog was shown";
    // Once EditFormula has returned, no dialog may still be reported as shown.
    EXPECT_EQ(TfEdtFor::Shown(), nullptr);
    return expression;
  }
};

// Three dialogs are open at once: one over the database's names, one with an empty name list, and
// a kind 2 one whose single name holds an apostrophe.
TEST_F(ExpressionEditor, TokensAreInsertedByTheRulesOfSelectionAndBrackets) {
  auto d = Open();
  const QChar sep = ArgSeparator(*d);
  const std::vector<std::string> none;
  auto empty = Open(1, &none);
  const std::vector<std::string> quoted = {"Vit. D'3"};
  auto apostrophe = Open(2, &quoted);

  enum class TBy { Key, Function, NameButton, NameDoubleClick };
  struct Case {
    const char* name;
    TfEdtFor* dialog;
    QString text;
    int selStart, selLength;
    TBy by;
    QString token;  // key caption, or the start of a function entry ("" chooses nothing)
    QString expected;
    int caret;
  };
  // In "() wraps the selection", start 2 and length 3 take "2*3" of "1+2*3", giving "1+(2*3)" with
  // the caret at 6, in front of ")". A key over a selection replaces it, so "bc" of "abcd" becomes
  // "7" with the caret after it.
  const Case cases[] = {
      {"key at the caret", d.get(), "2", 1, 0, TBy::Key, " + ", "2 + ", 4},
      {"key over a selection", d.get(), "abcd", 1, 2, TBy::Key, "7", "a7d", 2},
      {"( without selection: caret in front of it", d.get(), "", 0, 0, TBy::Key, "(", "(", 0},
      {"() without selection: caret inside", d.get(), "", 0, 0, TBy::Function, "()", "()", 1},
      {"() wraps the selection", d.get(), "1+2*3", 2, 3, TBy::Function, "()", "1+(2*3)", 6},
      {"one-argument function wraps", d.get(), "x", 0, 1, TBy::Function, "raiz(", "raiz(x)", 6},
      {"two-argument function wraps", d.get(), "2", 0, 1, TBy::Function, "logn(",
       QString("logn(2") + sep + ")", 7},
      {"Agregar with nothing chosen: one blank", d.get(), "ab", 1, 0, TBy::Function, "", "a b", 2},
      {"look-up of the current name", d.get(), "", 0, 0, TBy::NameButton, "", "E('Calcio') ", 11},
      {"double-click on a name", d.get(), "1+", 2, 0, TBy::NameDoubleClick, "", "1+E('Fibra Cruda') ", 18},
      {"empty name list", empty.get(), "", 0, 0, TBy::NameButton, "", "E('') ", 5},
      {"an apostrophe of the name is doubled", apostrophe.get(), "", 0, 0, TBy::NameButton, "",
       "E('Vit. D''3') ", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfEdtFor& dlg = *c.dialog;
    SetText(dlg, c.text, c.selStart, c.selLength);
    switch (c.by) {
      case TBy::Key: Click(Key(dlg, c.token)); break;
      case TBy::Function:
        // An empty token leaves no entry chosen, so Agregar inserts a single blank.
        dlg.FunctionsCombo->setCurrentIndex(c.token.isEmpty() ? -1 : Entry(dlg, c.token));
        Click(dlg.btFunction);
        break;
      case TBy::NameButton:
        // Row -1 on an empty list chooses no name, which inserts the empty look-up E('').
        dlg.dbg->setCurrentCell(dlg.dbg->rowCount() > 0 ? 0 : -1, 0);
        Click(dlg.btAdd);
        break;
      case TBy::NameDoubleClick: {
        const QRect r = dlg.dbg->visualItemRect(dlg.dbg->item(2, 0));
        // The single click makes row 2 current before the double-click inserts it.
        QTest::mouseClick(dlg.dbg->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(dlg.dbg->viewport(), Qt::LeftButton, {}, r.center());
        ProcessEvents();
        break;
      }
    }
    EXPECT_EQ(dlg.Expression(), c.expected);
    EXPECT_EQ(dlg.ExpressionEdit->textCursor().position(), c.caret);
    // Every way of inserting leaves a bare caret, never a selection.
    EXPECT_FALSE(dlg.ExpressionEdit->textCursor().hasSelection());
  }
}

TEST_F(ExpressionEditor, UndoRingFollowsTheKeys) {
  // Steps: letters are typed, "Z"/"Y" are Ctrl+Z/Ctrl+Y, "<" a backspace; the
  // text after each step.
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> steps;
  };
  const Case cases[] = {
      {"typing, undo, redo and one redo too many",
       {{"a", "a"}, {"b", "ab"}, {"c", "abc"}, {"Z", "ab"}, {"Z", "a"}, {"Y", "ab"}, {"Y", "abc"},
        {"Y", "abc"}}},
      {"a deletion back to the previous entry records nothing",
       {{"a", "a"}, {"b", "ab"}, {"<", "a"}, {"Z", "a"}, {"Y", "ab"}}},
      {"redo before any undo keeps the text", {{"a", "a"}, {"b", "ab"}, {"Y", "ab"}, {"Z", "a"}}},
      {"an edit ends the run of undo steps",
       {{"a", "a"}, {"b", "ab"}, {"c", "abc"}, {"Z", "ab"}, {"Z", "a"}, {"d", "ad"}, {"Y", "ad"},
        {"Z", "a"}}},
      {"undo with nothing recorded", {{"Z", ""}, {"Y", ""}, {"a", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly opened dialog, so no ring entries carry over between cases.
    auto d = Open();
    TExpressionMemo* memo = d->ExpressionEdit;
    for (const auto& [step, expected] : c.steps) {
      SCOPED_TRACE(step.toStdString());
      if (step == "Z") QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
      else if (step == "Y") QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
      else if (step == "<") QTest::keyClick(memo, Qt::Key_Backspace);
      else QTest::keyClicks(memo, step);
      // Events are processed before each check so the step has been recorded.
      ProcessEvents();
      EXPECT_EQ(d->Expression(), expected);
    }
  }
}

TEST_F(ExpressionEditor, UndoRingKeepsTheLast41TextsAndOneStepPerInsertion) {
  auto d = Open();
  TExpressionMemo* memo = d->ExpressionEdit;
  // Typing one key per letter records 45 texts.
  const QString letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs";  // 45
  QTest::keyClicks(memo, letters);
  // Forty undos from the 45-letter text leave 45 − 40 = 5 letters, the oldest of the 41 texts
  // kept.
  for (int i = 0; i < 40; ++i) QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(d->Expression(), letters.left(5));
  // Forty redos bring back every later text up to the full 45 letters.
  for (int i = 0; i < 40; ++i) QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(d->Expression(), letters);

  // A wrapping insertion is one change: one undo step takes it back.
  SetText(*d, "2", 0, 1);
  d->FunctionsCombo->setCurrentIndex(Entry(*d, "exp("));
  Click(d->btFunction);
  EXPECT_EQ(d->Expression(), "exp(2)");
  // The focus is put back on the memo before Ctrl+Z so the key reaches it.
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(d->Expression(), "2");
}

TEST_F(ExpressionEditor, ContextMenuHoldsOnlyTheRingWithItsState) {
  auto d = Open();
  TExpressionMemo* memo = d->ExpressionEdit;
  // What the menu shows when it opens: its items and which are enabled.
  auto menuItems = [&] {
    // The popup is read from a zero timer that fires while the menu is open. Each action's text
    // gets "+" if enabled and "-" if not, and the menu is closed so the call returns.
    QStringList seen;
    QTimer::singleShot(0, [&] {
      if (QMenu* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : m->actions()) seen << a->text() + (a->isEnabled() ? "+" : "-");
        m->close();
      }
    });
    // The event goes straight to the viewport at a point inside the memo, as a right click would.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), memo->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo->viewport(), &e);
    ProcessEvents();
    // The popup took the active window and the focus, so both are restored for the key clicks that
    // follow.
    QApplication::setActiveWindow(d.get());
    memo->setFocus();
    return seen;
  };
  // With nothing recorded, both items are disabled and the menu holds no others.
  EXPECT_EQ(menuItems(), QStringList({"&Deshacer-", "&Rehacer-"}));
  QTest::keyClicks(memo, "ab");
  // The memo's document keeps no undo stack, so the menu's state can only come from the ring.
  EXPECT_FALSE(memo->document()->isUndoAvailable());  // no history of its own
  EXPECT_EQ(menuItems(), QStringList({"&Deshacer+", "&Rehacer-"}));
  QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(d->Expression(), "a");
  // After one undo, both directions are open.
  EXPECT_EQ(menuItems(), QStringList({"&Deshacer+", "&Rehacer+"}));
}

// A character typed on the keypad, a button or the function list goes on to
// the expression, after the selection, which it leaves as it was; a key
// with a command modifier types nothing.
TEST_F(ExpressionEditor, CharactersTypedOnTheKeypadAndButtonsGoOnToTheExpression) {
  auto d = Open();
  // The keypad key, both insert buttons and the function list are checked in turn.
  for (QWidget* w : std::initializer_list<QWidget*>{Key(*d, "7"), d->btFunction, d->btAdd, d->FunctionsCombo}) {
    SCOPED_TRACE(w->metaObject()->className());
    SetText(*d, "abcd", 1, 2);
    w->setFocus();
    ProcessEvents();
    // Alt+Q carries a command modifier and must type nothing; only X goes on.
    QTest::keyClick(w, Qt::Key_Q, Qt::AltModifier);
    QTest::keyClick(w, Qt::Key_X);
    ProcessEvents();
    // "bc" stays as it was and x goes in after it at position 3, leaving the caret at 4.
    EXPECT_EQ(d->Expression(), "abcxd");
    EXPECT_TRUE(d->ExpressionEdit->hasFocus());
    EXPECT_EQ(d->ExpressionEdit->textCursor().position(), 4);
    EXPECT_FALSE(d->ExpressionEdit->textCursor().hasSelection());
  }
}

// Keys that type no character (Backspace, Delete) stay on the focused
// button: they do not reach the expression and erase part of it.
TEST_F(ExpressionEditor, KeysThatTypeNoCharacterStayOnTheFocusedButton) {
  auto d = Open();
  for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    SCOPED_TRACE(key);
    // With "cd" selected, a Backspace or Delete that reached the expression would change its text.
    SetText(*d, "abcd", 2, 2);
    QWidget* w = Key(*d, "7");
    w->setFocus();
    ProcessEvents();
    QTest::keyClick(w, key);
    ProcessEvents();
    EXPECT_EQ(d->Expression(), "abcd");
    EXPECT_TRUE(w->hasFocus());
  }
}

// Space and Enter on a focused button press it, as on any button: look-ups
// and functions go in without a mouse. Enter on the function list inserts
// its function, on the name list the name; no blank or line break is typed.
TEST_F(ExpressionEditor, SpaceAndEnterPressTheFocusedButton) {
  struct Case {
    const char* name;
    std::function<QWidget*(TfEdtFor&)> focus;
    Qt::Key key;
    QString expected;
  };
  // Chooses abs( in the function list before returning the widget to focus.
  auto absChosen = [](std::function<QWidget*(TfEdtFor&)> w) {
    return [w](TfEdtFor& d) {
      d.FunctionsCombo->setCurrentIndex(Entry(d, "abs("));
      return w(d);
    };
  };
  // The look-up of Precio, the first kind 2 name, with its trailing blank.
  const QString first = U("E('") + U(texts::Precio) + U("') ");
  const Case cases[] = {
      {"Space on a digit", [](TfEdtFor& d) { return Key(d, "7"); }, Qt::Key_Space, "27"},
      {"Enter on a digit", [](TfEdtFor& d) { return Key(d, "7"); }, Qt::Key_Return, "27"},
      {"keypad Enter on an operator", [](TfEdtFor& d) { return Key(d, " + "); }, Qt::Key_Enter, "2 + "},
      {"Space on Agregar", absChosen([](TfEdtFor& d) { return d.btFunction; }), Qt::Key_Space, "2abs()"},
      {"Enter on Agregar", absChosen([](TfEdtFor& d) { return d.btFunction; }), Qt::Key_Return, "2abs()"},
      {"Enter on the function list", absChosen([](TfEdtFor& d) { return d.FunctionsCombo; }), Qt::Key_Return,
       "2abs()"},
      {"Space on Agregar Precio", [](TfEdtFor& d) { return d.btAdd; }, Qt::Key_Space, "2" + first},
      {"Enter on Agregar Precio", [](TfEdtFor& d) { return d.btAdd; }, Qt::Key_Return, "2" + first},
      {"Enter on the name list", [](TfEdtFor& d) { return d.dbg; }, Qt::Key_Enter, "2" + first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Open(2);
    d->dbg->setCurrentCell(0, 0);
    // The expected texts rely on Precio being row 0.
    ASSERT_EQ(d->dbg->item(0, 0)->text(), U(texts::Precio));
    // Each case starts from "2" with the caret at its end, so "2abs()" shows the function inserted
    // with no selection to wrap.
    SetText(*d, "2", 1, 0);
    QWidget* w = c.focus(*d);
    w->setFocus();
    ProcessEvents();
    ASSERT_TRUE(w->hasFocus());
    QTest::keyClick(w, c.key);
    ProcessEvents();
    EXPECT_EQ(d->Expression(), c.expected);
    EXPECT_TRUE(d->ExpressionEdit->hasFocus());
    // Neither key may end the dialog.
    EXPECT_TRUE(d->isVisible());
  }
}

// Every accelerator of the dialog is its own letter: Alt+E evaluates at
// the first press, and the element's letter reaches its boxes.
TEST_F(ExpressionEditor, AcceleratorsAreDistinctAndAltEEvaluatesAtOnce) {
  auto d = Open();
  QStringList captions;
  for (const auto* b : d->findChildren<QAbstractButton*>()) captions << b->text();
  for (const auto* l : d->findChildren<QLabel*>()) captions << l->text();
  for (const auto* g : d->findChildren<QGroupBox*>()) captions << g->title();
  QMap<QChar, QStringList> byLetter;
  for (const QString& caption : captions) {
    // The letter after the first '&' is the accelerator, and the bound check skips a caption
    // ending in '&'. Letters are compared in lower case, so "&E" and "&e" count as the same
    // letter.
    const qsizetype amp = caption.indexOf('&');
    if (amp >= 0 && amp + 1 < caption.size()) byLetter[caption[amp + 1].toLower()] << caption;
  }
  // At least five distinct letters show that the captions were found at all.
  EXPECT_GE(byLetter.size(), 5);
  for (auto it = byLetter.begin(); it != byLetter.end(); ++it)
    EXPECT_EQ(it.value().size(), 1) << "Alt+" << QString(it.key()).toStdString() << ": "
                                    << it.value().join(", ").toStdString();

  // A button's accelerator presses it and clicks when the press has been
  // seen; an accelerator shared with the element would only move the focus.
  QTest::keyClicks(d->ExpressionEdit, "2*3");
  QTest::keyClick(d->ExpressionEdit, Qt::Key_E, Qt::AltModifier);
  // Right after Alt+E the button shows as pressed, while the focus stays in the expression.
  EXPECT_TRUE(d->Evaluate->isDown());
  EXPECT_TRUE(d->ExpressionEdit->hasFocus());
  // The first group box is the element's, and its accelerator letter is read from its title rather
  // than fixed here.
  const auto* element = d->findChild<QGroupBox*>();
  ASSERT_NE(element, nullptr);
  const qsizetype amp = element->title().indexOf('&');
  ASSERT_GE(amp, 0);
  QTest::keyClick(d->ExpressionEdit, Qt::Key(element->title()[amp + 1].toUpper().unicode()), Qt::AltModifier);
  ProcessEvents();
  EXPECT_TRUE(element->isAncestorOf(QApplication::focusWidget()));
  // Moving the focus into the element's boxes types nothing into the expression.
  EXPECT_EQ(d->Expression(), "2*3");
}

// Keys go where the focus is, as a user's do: after a click on the keypad
// or an insert button that is the expression again, so the next key typed
// is never lost.
TEST_F(ExpressionEditor, AfterAnyInsertTypingGoesOnInTheExpression) {
  struct Case {
    const char* name;
    std::function<void(TfEdtFor&)> clicks;
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {"Agregar Precio, then the * key, then 1.1",
       [](TfEdtFor& d) {
         // The row holding Precio is made current before Agregar.
         for (int r = 0; r < d.dbg->rowCount(); ++r)
           if (d.dbg->item(r, 0)->text() == U(texts::Precio)) d.dbg->setCurrentCell(r, 0);
         Click(d.btAdd);
         Click(Key(d, " * "));
       },
       "1.1", "E('Precio') * 1.1 "},
      {"a digit key", [](TfEdtFor& d) { Click(Key(d, "7")); }, "5", "75"},
      {"a function", [](TfEdtFor& d) {
         d.FunctionsCombo->setCurrentIndex(Entry(d, "abs("));
         Click(d.btFunction);
       },
       "-2", "abs(-2)"},
      {"a double-click on a name", [](TfEdtFor& d) {
         const QRect r = d.dbg->visualItemRect(d.dbg->item(0, 0));
         QTest::mouseClick(d.dbg->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(d.dbg->viewport(), Qt::LeftButton, {}, r.center());
         ProcessEvents();
       },
       "*2", "E('Precio')*2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Open(2);
    c.clicks(*d);
    for (const QChar ch : c.typed) {
      // Each character goes to whatever widget has the focus at that moment, so a key lost to a
      // button shows up as a wrong expression.
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      // toLatin1 picks QTest's char overload, which types the character itself.
      QTest::keyClick(focus, ch.toLatin1());
      ProcessEvents();
    }
    EXPECT_EQ(d->Expression(), c.expected);
    EXPECT_TRUE(d->ExpressionEdit->hasFocus());
  }
}

TEST_F(ExpressionEditor, EvaluatesWithEveryLookUpAsOneAndKeepsTheTextOnError) {
  auto d = Open();
  struct Case {
    QString text;
    QString result;  // empty: the evaluator refuses the text
    QString size;
  };
  // The point button's caption is the decimal separator the evaluator is built with below.
  const QString dot = d->PointButton->text();
  // Every look-up evaluates as 1, so "E('Calcio') * 2 + E('Sodio')" gives 1 × 2 + 1 = 3.
  const Case cases[] = {
      {"E('Calcio') * 2 + E('Sodio')", "3", "0"},
      {"E('Calcio') * x", "NAN", "1"},
      {"1 + 2", "3", "0"},
      {"", "NAN", "0"},
      {"raiz(0 - 4)", "NAN", "0"},
      {"2 +", "", ""},
      {"(1 + 2", "", ""},
      {"E('Calcio'", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // "antes" in the result box shows whether an evaluation cleared it.
    d->ResultEdit->setText("antes");
    ui.Clear();
    SetText(*d, c.text, 0, 0);
    Evaluate(*d);
    // The text is kept and the dialog stays open, whether evaluation succeeds or fails.
    EXPECT_EQ(d->Expression(), c.text);
    EXPECT_TRUE(d->isVisible());
    if (c.result.isEmpty()) {
      // The evaluator's own message, through the application's error box.
      std::string message;
      try {
        // The expected message is the parser's own for the same text and separator, so the test
        // does not fix its wording.
        expr::TExpressionParser(dot[0].unicode()).AddExpression(c.text.toStdString());
      } catch (const std::exception& e) {
        message = e.what();
      }
      ASSERT_FALSE(message.empty());
      EXPECT_EQ(ui.Messages("error"), QStringList({QString::fromStdString(message)}));
      EXPECT_EQ(d->ResultEdit->text(), "");
    } else {
      EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
      EXPECT_EQ(d->ResultEdit->text(), c.result);
      EXPECT_EQ(d->NEvalLabel->text(), c.size);
    }
  }
}

TEST_F(ExpressionEditor, EveryFunctionEntryCompilesAsInserted) {
  auto d = Open();
  const QChar sep = ArgSeparator(*d);
  // No entry is chosen when the dialog opens.
  ASSERT_EQ(d->FunctionsCombo->currentIndex(), -1);
  ASSERT_GE(d->FunctionsCombo->count(), 15);  // "()" and the evaluator's 14 words
  for (int i = 0; i < d->FunctionsCombo->count(); ++i) {
    const QString entry = d->FunctionsCombo->itemText(i);
    SCOPED_TRACE(entry.toStdString());
    // The first argument is selected and wrapped; the caret is then in
    // front of ")", where the further arguments are typed.
    SetText(*d, entry.startsWith(u'E') ? "'Calcio'" : "2", 0, entry.startsWith(u'E') ? 8 : 1);
    d->FunctionsCombo->setCurrentIndex(i);
    Click(d->btFunction);
    d->ExpressionEdit->setFocus();
    // One "3" is typed for each argument separator in the entry's text, to fill the arguments
    // after the first.
    QTest::keyClicks(d->ExpressionEdit, QString("3").repeated(entry.count(sep)));
    ui.Clear();
    Evaluate(*d);
    EXPECT_TRUE(ui.Log.isEmpty()) << d->Expression().toStdString() << ": " << ui.Log.join('\n').toStdString();
    EXPECT_FALSE(d->ResultEdit->text().isEmpty());
    // Only entries other than "()" must show help text.
    if (entry != "()") {
      EXPECT_FALSE(d->helplabel->text().isEmpty());
    }
  }
  d->FunctionsCombo->setCurrentIndex(Entry(*d, "logn("));
  // Choosing an entry alone sets the help label, without Agregar.
  EXPECT_EQ(d->helplabel->text(), "logaritmo base x de y");
}

TEST_F(ExpressionEditor, EscCancelsAndOnlyAceptarReturnsTheText) {
  struct Case {
    const char* name;
    std::function<void(TfEdtFor&)> act;
    QString expected;
  };
  // typeThen types a fixed expression first, then ends the dialog as the case says.
  auto typeThen = [](std::function<void(TfEdtFor&)> end) {
    return [end](TfEdtFor& d) {
      QTest::keyClicks(d.ExpressionEdit, "2*E('Sodio')");
      end(d);
    };
  };
  const Case cases[] = {
      {"Esc in the expression", typeThen([](TfEdtFor& d) { QTest::keyClick(d.ExpressionEdit, Qt::Key_Escape); }),
       ""},
      {"Esc on a keypad key", typeThen([](TfEdtFor& d) {
         d.Keypad.front()->setFocus();
         QTest::keyClick(d.Keypad.front(), Qt::Key_Escape);
       }),
       ""},
      {"Enter in the name box clicks no button", typeThen([](TfEdtFor& d) {
         // Enter in the name box leaves the dialog open and evaluates nothing.
         QTest::keyClick(d.edNom, Qt::Key_Return);
         ProcessEvents();
         EXPECT_TRUE(d.isVisible());
         EXPECT_EQ(d.ResultEdit->text(), "");
         EXPECT_EQ(d.Expression(), "2*E('Sodio')");
         // Aceptar is the ending that returns the typed text.
         QTest::mouseClick(d.btSave, Qt::LeftButton);
       }),
       "2*E('Sodio')"},
      {"Cancelar", typeThen([](TfEdtFor& d) { QTest::mouseClick(d.btSalir, Qt::LeftButton); }), ""},
      {"closed", typeThen([](TfEdtFor& d) { d.close(); }), ""},
      {"Aceptar with nothing typed", [](TfEdtFor& d) { QTest::mouseClick(d.btSave, Qt::LeftButton); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunEditFormula(1, c.act), c.expected);
  }
}

TEST_F(ExpressionEditor, EachKindShowsItsCaptionsAndNames) {
  struct Case {
    int kind;
    const char* caption;
    const char* addCaption;
    bool unitEnabled;
    TElementKind names;
  };
  const Case cases[] = {
      {1, "Calculador de Nutrientes", "Agregar Nutriente", true, TElementKind::Nutrient},
      {2, "Calculador de Precios", "Agregar Precio", true, TElementKind::Price},
      {3, "Calculador de Insumos", "Agregar Insumo", false, TElementKind::Ingredient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RunEditFormula(c.kind, [&](TfEdtFor& d) {
      EXPECT_EQ(d.windowTitle(), U(c.caption));
      EXPECT_EQ(d.btAdd->text(), U(c.addCaption));
      // mid(14) drops "Calculador de " (14 characters), so the column header is "Nutrientes",
      // "Precios" or "Insumos".
      EXPECT_EQ(d.dbg->horizontalHeaderItem(0)->text(), U(c.caption).mid(14));
      EXPECT_EQ(d.edNom->text(), U(fixtures::names::Calcio));
      EXPECT_EQ(d.edUnit->isEnabled(), c.unitEnabled);
      // For ingredients the unit box is disabled and empty, even though "%" is passed.
      EXPECT_EQ(d.edUnit->text(), c.unitEnabled ? "%" : "");
      const std::vector<std::string> names = ElementNames(dm, c.names);
      ASSERT_EQ(d.dbg->rowCount(), static_cast<int>(names.size()));
      // The list holds exactly the database's names of the kind, in the same order.
      for (int i = 0; i < d.dbg->rowCount(); ++i) EXPECT_EQ(d.dbg->item(i, 0)->text(), U(names[i]));
      d.reject();
    });
  }
  QString expression;
  // Kind 4 throws std::out_of_range instead of showing the dialog.
  EXPECT_THROW(EditFormula("x", "", 4, expression), std::out_of_range);
}

// The windows' EditFormula asks through the installed pick services, as the
// pick dialogs do: a scripted stand-in answers in the dialog's place.
TEST_F(ExpressionEditor, EditFormulaAsksThroughThePickServices) {
  {
    // While the scripted picks exist, EditFormula takes its answers from their queue and logs each
    // request.
    TScriptedPicks scripted;
    scripted.Expressions = {QString("E('Grasa') * 2")};
    QString expression = "old";
    EditFormula("Lisina", "%", 1, expression);
    EXPECT_EQ(expression, "E('Grasa') * 2");
    EditFormula("Lisina", "%", 1, expression);  // nothing queued: cancelled
    EXPECT_EQ(expression, "");
    // Each request logs the element, its unit, the kind and the number of names offered.
    const QString line = QString("expression Lisina [%] 1, %1 names").arg(ElementNames(dm, FormulaType(1).Names).size());
    EXPECT_EQ(scripted.Log, QStringList({line, line}));
  }
  // Without the stand-in the dialog is back.
  EXPECT_EQ(RunEditFormula(2, [](TfEdtFor& d) { d.reject(); }), "");
}

// A picture of the dialog on a real (virtual) display, for the artefacts.
TEST_F(ExpressionEditor, Screenshot) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  auto d = Open(1);
  QTest::keyClicks(d->ExpressionEdit, "E('Calcio') * 2 + 1");
  d->FunctionsCombo->setCurrentIndex(Entry(*d, "logn("));
  // Evaluating before the picture fills the result box.
  Evaluate(*d);
  SaveScreenshot(*d, "expression_editor.png");
}

}  // namespace
}  // namespace vorl::testing
