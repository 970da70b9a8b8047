// The restriction editor as the formula window opens it: what it shows, its
// buttons, and what it accepts or refuses (text that is not a number, a
// negative limit, an empty ingredient maximum) while staying open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs/qt_pick_services.h"
#include "dialogs/restriction_dialog.h"
#include "decimal_separator.h"
#include "helpers.h"
#include "modal_driver.h"
#include "scripted_picks.h"
#include "scripted_ui.h"
#include "widgets/amount_text.h"

namespace vorl::testing {
namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
Currency A(const char* s) { return Currency::Parse(s); }


// Each test builds a fresh fixture. Its ui records the warnings the editor raises in Log, and
// Messages("warning") filters them.
class RestrictionEditor : public ::testing::Test {
protected:
  // Opens the editor for Kind, runs Step on it, returns the call's result.
  bool Edit(TLimitKind kind, Currency& min, Currency& max, std::function<void(TfEdtR*)> step,
            TLimitOffers offers = {}) {
    // The step is registered before the blocking call so that it runs while the editor is open.
    // Every step here ends by closing the editor with OK or Cancel, which lets the call return.
    WhenModal<TfEdtR>(std::move(step));
    // Ingredient limits go through EditRestriccion and nutrient limits through EditRestriccionN.
    // The name passed here is the one the label test expects to see shown in bold.
    return kind == TLimitKind::Ingredient ? EditRestriccion("Maíz amarillo", min, max, offers)
                                          : EditRestriccionN("Proteína Cruda", min, max, offers);
  }
  // The same where a limit may be unknown (stored as no amount).
  bool Edit(TLimitKind kind, std::optional<Currency>& min, std::optional<Currency>& max,
            std::function<void(TfEdtR*)> step) {
    WhenModal<TfEdtR>(std::move(step));
    return kind == TLimitKind::Ingredient ? EditRestriccion("Maíz amarillo", min, max)
                                          : EditRestriccionN("Proteína Cruda", min, max);
  }
  TScriptedUi ui;
  // owner is declared before dialogs because members are built in declaration order, and dialogs
  // takes owner's address.
  QWidget owner;
  TQtPickServices dialogs{&owner};
};

TEST_F(RestrictionEditor, TypedLimitsAreReadOrRefusedWithTheDialogKeptOpen) {
  constexpr auto Ing = TLimitKind::Ingredient;
  constexpr auto Nut = TLimitKind::Nutrient;
  // A case is accepted when limits is set, with the limits it must store. Otherwise it is refused
  // with message, where an empty message stands for the range text above. maxRefused says which
  // box should get the focus back.
  struct Case {
    TLimitKind kind;
    char sep;
    const char* min;
    const char* max;
    std::optional<std::pair<const char*, const char*>> limits;  // accepted
    const char* message;                                        // or refused with
    bool maxRefused = false;
  };
  // Limits cannot be negative: the range named starts at 0.
  const QString range =
      QString::fromUtf8("El número es demasiado grande. Escriba un valor entre 0 y 922337203685477.");
  // " 2.5 " reads as 2.5 and "60.00004" as 60, so surrounding spaces are ignored and digits past
  // the fourth decimal are dropped. A maximum of 0 is kept as typed, but an empty one is refused
  // only for an ingredient.
  const Case cases[] = {
      {Ing, '.', "5", "60", std::pair{"5", "60"}, ""},
      {Ing, '.', " 2.5 ", "60.00004", std::pair{"2.5", "60"}, ""},
      {Ing, '.', "", "60", std::pair{"0", "60"}, ""},  // an empty minimum is 0
      {Ing, ',', "12,5", "100", std::pair{"12.5", "100"}, ""},
      {Ing, '.', "5", "0", std::pair{"5", "0"}, ""},  // as typed: the solver reports it
      {Nut, '.', "18", "", std::pair{"18", "0"}, ""},  // no maximum
      {Nut, '.', "", "", std::pair{"0", "0"}, ""},
      {Ing, '.', "abc", "60", std::nullopt, "No es un valor numérico."},
      {Ing, '.', "5", "6O", std::nullopt, "No es un valor numérico.", true},
      {Ing, ',', "12.5", "60", std::nullopt,
       "No es un valor numérico. El separador decimal es la coma (,); si quiso decir 12,5, escríbalo así."},
      {Ing, '.', "5", "12,5", std::nullopt,
       "No es un valor numérico. El separador decimal es el punto (.); si quiso decir 12.5, escríbalo así.", true},
      {Ing, '.', "5", "", std::nullopt, kIngredientMaxMissing, true},
      {Ing, '.', "5", "   ", std::nullopt, kIngredientMaxMissing, true},
      {Nut, '.', "-1", "", std::nullopt, kNegativeRefused},
      {Ing, '.', "0", "-5", std::nullopt, kNegativeRefused, true},
      {Nut, '.', "1e99", "", std::nullopt, ""},  // the range message
      {Nut, '.', "inf", "", std::nullopt, "No es un valor numérico."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " | " + c.max);
    // The separator applies to this case only, so the comma cases do not leak into later ones.
    TSeparatorScope scope(c.sep);
    // Clearing the log keeps a warning from an earlier case from counting against this one.
    ui.Clear();
    // Starting at 1 and 2 rather than zero lets an accepted case show that both limits were
    // overwritten, and a refused one that they were not.
    Currency min = A("1"), max = A("2");
    bool stayedOpen = false;
    QWidget* focus = nullptr;
    const bool accepted = Edit(c.kind, min, max, [&](TfEdtR* d) {
      d->edtMin->setText(Q(c.min));
      d->edtMax->setText(Q(c.max));
      d->bbOk->click();
      // A refusal leaves the dialog visible after OK; an acceptance hides it.
      stayedOpen = d->isVisible();
      focus = d->focusWidget();  // the dialog's own, whether or not it is active yet
      if (stayedOpen) {
        EXPECT_EQ(focus, c.maxRefused ? d->edtMax : d->edtMin);
        // Cancel closes a refused dialog so that Edit can return false.
        d->BitBtn2->click();
      }
    });
    if (c.limits) {
      EXPECT_TRUE(accepted);
      EXPECT_FALSE(stayedOpen);
      EXPECT_EQ(min, A(c.limits->first));
      EXPECT_EQ(max, A(c.limits->second));
      // An accepted pair raises no message at all.
      EXPECT_TRUE(ui.Log.isEmpty());
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(min, A("1"));  // unchanged
      EXPECT_EQ(max, A("2"));
      // Exactly one warning is expected per refusal.
      EXPECT_EQ(ui.Messages("warning"), QStringList{*c.message ? Q(c.message) : range});
    }
  }
}

// The keypad's decimal key types the user's separator in both boxes.
TEST_F(RestrictionEditor, TheKeypadTypesTheUsersDecimalSeparator) {
  for (char sep : {',', '.'}) {
    SCOPED_TRACE(std::string(1, sep));
    TSeparatorScope scope(sep);
    // min starts default-constructed; the step overwrites both boxes anyway.
    Currency min, max = A("100");
    ASSERT_TRUE(Edit(TLimitKind::Ingredient, min, max, [&](TfEdtR* d) {
      for (QLineEdit* box : {d->edtMin, d->edtMax}) {
        box->clear();
        QTest::keyClick(box, Qt::Key_1);
        // Key_Period with KeypadModifier is the keypad's decimal key. The box must show the
        // current separator, so with ',' the expected text is "1,5".
        QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClick(box, Qt::Key_5);
        EXPECT_EQ(box->text(), QString("1") + sep + "5");
      }
      d->bbOk->click();
    }));
    // "1,5" under the comma separator and "1.5" under the point both store 1.5.
    EXPECT_EQ(min, A("1.5"));
    EXPECT_EQ(max, A("1.5"));
    EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  }
}

TEST_F(RestrictionEditor, OpensWithTheLimitsShownAndFocusOnTheMinimum) {
  struct Case {
    TLimitKind kind;
    const char* min;  // nullptr: a limit stored as no amount
    const char* max;
    const char* minBox;
    const char* maxBox;
    // The maximum's quick button reads "100" for an ingredient and "L" for a nutrient.
    const char* maxButton;
  };
  // Amounts are shown with four decimals. A nutrient maximum of 0 shows as an empty box, meaning
  // no maximum, while an ingredient maximum of 0 shows "0.0000".
  const Case cases[] = {
      {TLimitKind::Ingredient, "0", "100", "0.0000", "100.0000", "100"},
      {TLimitKind::Ingredient, "2.5", "0", "2.5000", "0.0000", "100"},
      {TLimitKind::Nutrient, "18", "0", "18.0000", "", "L"},
      {TLimitKind::Nutrient, "0.5", "0.75", "0.5000", "0.7500", "L"},
      // A limit the grid shows empty starts empty, never at a default.
      {TLimitKind::Ingredient, "2.5", nullptr, "2.5000", "", "100"},
      {TLimitKind::Ingredient, nullptr, "60", "", "60.0000", "100"},
      {TLimitKind::Nutrient, nullptr, nullptr, "", "", "L"},
  };
  // A null text stands for a limit stored as no amount (nullopt).
  const auto given = [](const char* text) { return text ? std::optional(A(text)) : std::nullopt; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min ? c.min : "none") + " | " + (c.max ? c.max : "none"));
    std::optional<Currency> min = given(c.min), max = given(c.max);
    Edit(c.kind, min, max, [&](TfEdtR* d) {
      EXPECT_EQ(d->windowTitle(), Q("Editar restricción"));
      EXPECT_EQ(d->lblNombre->text(), c.kind == TLimitKind::Ingredient ? Q("Maíz amarillo") : Q("Proteína Cruda"));
      EXPECT_TRUE(d->lblNombre->font().bold());
      EXPECT_EQ(d->edtMin->text(), c.minBox);
      EXPECT_EQ(d->edtMax->text(), c.maxBox);
      EXPECT_EQ(d->sbMax->text(), c.maxButton);
      EXPECT_EQ(d->focusWidget(), d->edtMin);
      EXPECT_EQ(d->bbOk->text(), "&Aceptar");
      EXPECT_EQ(d->BitBtn2->text(), "Cancelar");
      d->BitBtn2->click();
    });
    // Cancelled: both unchanged.
    EXPECT_EQ(min, given(c.min));
    EXPECT_EQ(max, given(c.max));
  }
}

// An ingredient maximum that started empty must be typed; once accepted,
// both limits are amounts.
TEST_F(RestrictionEditor, AnEmptyStartIsTypedBeforeItIsAccepted) {
  // Both limits start with no amount, so both boxes open empty.
  std::optional<Currency> min, max;
  const bool accepted = Edit(TLimitKind::Ingredient, min, max, [&](TfEdtR* d) {
    // The first OK is refused because the ingredient maximum is empty, and the focus moves to that
    // box.
    d->bbOk->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget(), d->edtMax);
    d->edtMax->setText("40");
    d->bbOk->click();
  });
  EXPECT_TRUE(accepted);
  // The empty minimum is accepted as a default Currency, not left without an amount.
  EXPECT_EQ(min, Currency());
  EXPECT_EQ(max, A("40"));
  // OK was pressed twice, but only the first press warns.
  EXPECT_EQ(ui.Messages("warning"), QStringList{Q(kIngredientMaxMissing)});
}

// Each box has a letter of its own: Alt and the letter go to that box, and
// pressed again stay there.
TEST_F(RestrictionEditor, EachBoxHasItsOwnLetter) {
  Currency min = A("5"), max = A("60");
  Edit(TLimitKind::Ingredient, min, max, [&](TfEdtR* d) {
    // Alt shortcuts reach only the active window, so the dialog is activated before any key is
    // sent.
    QApplication::setActiveWindow(d);
    const QList<QLabel*> labels = d->findChildren<QLabel*>();
    QStringList captions;
    for (QLabel* l : labels)
      if (l->buddy()) captions << l->text();
    EXPECT_EQ(captions, (QStringList{Q("&Mínima:"), Q("Má&xima:")}));
    // Each letter is pressed twice in a row in places, to check that a repeated press leaves the
    // focus where it already is.
    for (auto [letter, box] : {std::pair{Qt::Key_X, d->edtMax}, std::pair{Qt::Key_M, d->edtMin},
                               std::pair{Qt::Key_M, d->edtMin}, std::pair{Qt::Key_X, d->edtMax},
                               std::pair{Qt::Key_X, d->edtMax}}) {
      // The key goes to whichever widget has the focus, as a user's keystroke would.
      QTest::keyClick(d->focusWidget(), letter, Qt::AltModifier);
      EXPECT_EQ(d->focusWidget(), box) << QKeySequence(letter).toString().toStdString();
    }
    d->BitBtn2->click();
  });
}

TEST_F(RestrictionEditor, ButtonsWriteTheirValuesIntoTheBoxes) {
  struct Case {
    const char* name;
    TLimitKind kind;
    // offers holds the minimum and the maximum to offer. A default Currency offers nothing, and
    // that button stays hidden.
    TLimitOffers offers;
    char sep;
    std::function<void(TfEdtR*)> press;
    const char* minBox;
    const char* maxBox;
    std::optional<std::pair<const char*, const char*>> limits;  // after OK
  };
  // sbIMin copies the maximum box into the minimum and sbIMax the reverse, text and all. sbCero
  // writes 0, and sbMax writes 100 for an ingredient or clears the box for a nutrient. The offer
  // buttons write the offered amount without padding, for example "3.25", in the current
  // separator.
  const Case cases[] = {
      {"0", TLimitKind::Ingredient, {}, '.', [](TfEdtR* d) { d->sbCero->click(); }, "0.0000", "60.0000",
       std::pair{"0", "60"}},
      {"= on the minimum row", TLimitKind::Ingredient, {}, '.', [](TfEdtR* d) { d->sbIMin->click(); }, "60.0000",
       "60.0000", std::pair{"60", "60"}},
      {"= on the maximum row", TLimitKind::Ingredient, {}, '.', [](TfEdtR* d) { d->sbIMax->click(); }, "5.0000",
       "5.0000", std::pair{"5", "5"}},
      {"= copies text that is no number, which OK refuses", TLimitKind::Ingredient, {}, '.',
       [](TfEdtR* d) {
         d->edtMin->setText("x");
         // sbIMax copies the minimum's text as it is, "x" included, and OK then refuses it.
         d->sbIMax->click();
       },
       "x", "x", std::nullopt},
      {"100", TLimitKind::Ingredient, {}, '.', [](TfEdtR* d) { d->sbMax->click(); }, "5.0000", "100.0000",
       std::pair{"5", "100"}},
      {"L", TLimitKind::Nutrient, {}, '.', [](TfEdtR* d) { d->sbMax->click(); }, "5.0000", "",
       std::pair{"5", "0"}},
      {"R minimum", TLimitKind::Nutrient, {A("3.25"), Currency()}, '.', [](TfEdtR* d) { d->sbMin->click(); },
       "3.25", "60.0000", std::pair{"3.25", "60"}},
      {"R maximum", TLimitKind::Ingredient, {Currency(), A("12.5")}, '.', [](TfEdtR* d) { d->sbMx->click(); },
       "5.0000", "12.5", std::pair{"5", "12.5"}},
      {"R with a decimal comma", TLimitKind::Nutrient, {A("3.25"), A("70.125")}, ',',
       [](TfEdtR* d) {
         d->sbMin->click();
         d->sbMx->click();
       },
       "3,25", "70,125", std::pair{"3.25", "70.125"}},
      {"0 and 100 with a decimal comma", TLimitKind::Ingredient, {}, ',',
       [](TfEdtR* d) {
         d->sbCero->click();
         d->sbMax->click();
       },
       "0,0000", "100,0000", std::pair{"0", "100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSeparatorScope scope(c.sep);
    ui.Clear();
    Currency min = A("5"), max = A("60");
    const bool accepted = Edit(
        c.kind, min, max,
        [&](TfEdtR* d) {
          c.press(d);
          EXPECT_EQ(d->edtMin->text(), c.minBox);
          EXPECT_EQ(d->edtMax->text(), c.maxBox);
          d->bbOk->click();
          // A refused OK leaves the dialog open, so it is cancelled to let Edit return.
          if (d->isVisible()) d->BitBtn2->click();
        },
        c.offers);
    // Edit reports success only for the cases that give limits.
    EXPECT_EQ(accepted, c.limits.has_value());
    if (c.limits) {
      EXPECT_EQ(min, A(c.limits->first));
      EXPECT_EQ(max, A(c.limits->second));
    }
  }
}

TEST_F(RestrictionEditor, OfferButtonsShowOnlyForTheCallThatOffers) {
  Currency min, max = A("100");
  Edit(
      TLimitKind::Ingredient, min, max,
      [&](TfEdtR* d) {
        // With only a minimum offered, only sbMin shows, in bold, with the amount as its tooltip.
        EXPECT_TRUE(d->sbMin->isVisible());
        EXPECT_EQ(d->sbMin->toolTip(), "3.25");
        EXPECT_FALSE(d->sbMx->isVisible());
        EXPECT_TRUE(d->sbMin->font().bold());
        d->BitBtn2->click();
      },
      {A("3.25"), Currency()});
  // The next edit, offering nothing, shows neither button.
  Edit(TLimitKind::Ingredient, min, max, [&](TfEdtR* d) {
    EXPECT_FALSE(d->sbMin->isVisible());
    EXPECT_FALSE(d->sbMx->isVisible());
    d->BitBtn2->click();
  });
}

}  // namespace
}  // namespace vorl::testing
