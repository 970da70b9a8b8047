// The shared prompts and edit limits: amounts read by the number reader,
// names kept within the schema's limits, the Abort/Retry box of a failed
// post, and the name a file dialog gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <functional>
#include <optional>
#include <stdexcept>

#include "decimal_separator.h"
#include "modal_driver.h"
#include "scripted_ui.h"
#include "shell/qt_ui_services.h"
#include "widgets/amount_text.h"
#include "widgets/name_limit.h"
#include "widgets/post_retry.h"
#include "widgets/prompts.h"

namespace vorl::testing {
namespace {

QString Repeat(const char* s, int n) { return QString::fromUtf8(s).repeated(n); }

TEST(Prompts, AmountPromptKeepsAskingUntilAnAmountIsTyped) {
  struct Case {
    const char* name;
    TAmountFloor floor;
    std::vector<std::optional<QString>> typed;
    bool accepted;
    std::int64_t raw;  // the value afterwards
    QStringList warnings;
  };
  const QString notNumeric = QString::fromUtf8("No es un valor numérico.");
  // The range named is the one the prompt accepts.
  const QString tooLarge = QString::fromUtf8(
      "El número es demasiado grande. Escriba un valor entre -922337203685477 y 922337203685477.");
  const QString tooLargeFromZero =
      QString::fromUtf8("El número es demasiado grande. Escriba un valor entre 0 y 922337203685477.");
  const QString notPositive = QString::fromUtf8(kNotPositiveRefused);
  constexpr TAmountFloor any = TAmountFloor::Any, zero = TAmountFloor::Zero, aboveZero = TAmountFloor::AboveZero;
  const Case cases[] = {
      {"a number", any, {"12.5"}, true, 125000, {}},
      {"refused then a number", any, {"doce", "1e99", "12"}, true, 120000, {notNumeric, tooLarge}},
      {"too large where none may be negative", zero, {"1e99", "999999999999999", "12"}, true, 120000,
       {tooLargeFromZero, tooLargeFromZero}},
      {"negative where none is allowed", zero, {"-1", "0"}, true, 0, {QString::fromUtf8(kNegativeRefused)}},
      {"negative allowed", any, {"-1"}, true, -10000, {}},
      // A total or a batch weight of 0 would make every figure 0.
      {"0 or less where only more makes sense", aboveZero, {"-1", "0", "0.0000", "0.0001"}, true, 1,
       {notPositive, notPositive, notPositive}},
      {"empty is no number", any, {"", std::nullopt}, false, 32500, {notNumeric}},
      {"cancelled", any, {std::nullopt}, false, 32500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedUi ui;
    for (const auto& t : c.typed) ui.Inputs.push_back(t);
    Currency value = Currency::FromRaw(32500);
    EXPECT_EQ(InputAmount("Nuevo total", "Ingrese nuevo total:", value, c.floor), c.accepted);
    EXPECT_EQ(value.Raw(), c.raw);
    EXPECT_EQ(ui.Messages("warning"), c.warnings);
    // The prompt starts with the shortest text of the amount.
    EXPECT_EQ(ui.Log.front(), "input: Nuevo total / Ingrese nuevo total: [3.25]");
  }
}

TEST(Prompts, NamePromptStartsCutAndRefusesBlankOrLongNames) {
  TScriptedUi ui;
  // A stray accent or a Hangul filler looks blank too.
  ui.Inputs = {QString("  "), QString(QChar(0x301)), QString(QChar(0x3164)), Repeat("ñ", 36), Repeat("ñ", 35)};
  QString name = Repeat("x", 40);  // a formula name offered as an ingredient name
  ASSERT_TRUE(InputName("Guardar como insumo", "Ingrese el nombre del nuevo insumo:", kfx::kIngredientName, name));
  EXPECT_EQ(name, Repeat("ñ", 35));
  EXPECT_EQ(ui.Log.front(), "input: Guardar como insumo / Ingrese el nombre del nuevo insumo: [" + Repeat("x", 35) + "]");
  EXPECT_EQ(ui.Messages("warning"),
            (QStringList{QString::fromUtf8(kBlankNameRefused), QString::fromUtf8(kBlankNameRefused),
                         QString::fromUtf8(kBlankNameRefused),
                         QString::fromUtf8("El nombre del insumo puede tener a lo sumo 35 caracteres. "
                                           "Escriba uno más corto.")}));
  ui.Inputs = {std::nullopt};
  QString kept = "Sorgo";
  EXPECT_FALSE(InputName("c", "p", kfx::kIngredientName, kept));
  EXPECT_EQ(kept, "Sorgo");
}

TEST(Prompts, NamesAreTrimmedAndRefuseControlAndFormatCharacters) {
  TScriptedUi ui;
  // 35 characters between the blanks fit; a tab, a zero-width space or a
  // direction override does not pass.
  ui.Inputs = {QString("Avena\toculta"), QString("Avena") + QChar(0) + "oculta", QString("Trigo") + QChar(0x200B),
               QChar(0x202E) + QString("olleM"), QString("Tri") + QChar(0x2028) + "go", "  " + Repeat("ñ", 35) + "  "};
  QString name = "Avena";
  ASSERT_TRUE(InputName("Guardar como insumo", "Ingrese el nombre del nuevo insumo:", kfx::kIngredientName, name));
  EXPECT_EQ(name, Repeat("ñ", 35));
  EXPECT_EQ(ui.Messages("warning"), QStringList(5, QString::fromUtf8(kControlCharactersRefused)));
}

TEST(NameLimit, CountsAndCutsWholeCharacters) {
  const QString clef = QString::fromUtf8("𝄞");  // two UTF-16 halves, one character
  EXPECT_EQ(CharacterCount(clef.repeated(12)), 12);
  EXPECT_TRUE(FitsName(kfx::kUnit, clef.repeated(12)));
  EXPECT_FALSE(FitsName(kfx::kUnit, clef.repeated(13)));
  EXPECT_EQ(CutName(kfx::kUnit, clef.repeated(13)), clef.repeated(12));
  EXPECT_EQ(CutName(kfx::kUnit, "kg"), "kg");
  EXPECT_EQ(CutName(kfx::kGroupName, Repeat("á", 30)), Repeat("á", 25));
}

// Types Text one character at a time, as a keyboard or an input method
// sends a character: one key event, with both UTF-16 halves of an emoji.
void TypeCharacters(QWidget* W, const QString& Text) {
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const qsizetype n = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, W, Qt::Key_unknown, Text.mid(i, n), Qt::NoModifier);
    i += n - 1;
  }
}

// Edit boxes and grid editors count and cut in whole characters, as the
// file counts them: an emoji or a clef is one character in two UTF-16
// halves, and is never cut in two (stored as "?").
TEST(NameLimit, EditBoxesAndGridEditorsTakeNoMoreWholeCharacters) {
  const QString corn = QString::fromUtf8("🌽"), clef = QString::fromUtf8("𝄞");
  struct Case {
    const char* what;
    kfx::TNameLimit limit;
    std::function<void(QLineEdit*)> enter;
    QString shown;
  };
  const Case cases[] = {
      {"letters typed past the limit", kfx::kMixName, [](QLineEdit* e) { QTest::keyClicks(e, Repeat("m", 40)); },
       Repeat("m", 30)},
      {"18 emoji typed", kfx::kIngredientName, [&](QLineEdit* e) { TypeCharacters(e, corn.repeated(18)); },
       corn.repeated(18)},
      {"40 emoji typed", kfx::kIngredientName, [&](QLineEdit* e) { TypeCharacters(e, corn.repeated(40)); },
       corn.repeated(35)},
      {"13 clefs typed into a unit", kfx::kUnit, [&](QLineEdit* e) { TypeCharacters(e, clef.repeated(13)); },
       clef.repeated(12)},
      {"a long paste", kfx::kUnit, [&](QLineEdit* e) { e->insert("kg" + clef.repeated(20)); }, "kg" + clef.repeated(10)},
      {"a paste into a full box keeps the end", kfx::kUnit,
       [&](QLineEdit* e) {
         e->insert(Repeat("a", 12));
         e->setCursorPosition(2);
         e->insert(clef.repeated(3));
       },
       Repeat("a", 12)},
      {"text set by the program", kfx::kUnit, [&](QLineEdit* e) { e->setText(corn.repeated(13)); },
       corn.repeated(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit edit;
    LimitNameEdit(&edit, c.limit);
    c.enter(&edit);
    EXPECT_EQ(edit.text(), c.shown);

    QStandardItemModel model(1, 2);
    QTableView view;
    view.setModel(&model);
    LimitColumnEdit(&view, 1, c.limit);
    view.show();
    view.edit(model.index(0, 1));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    c.enter(editor);
    EXPECT_EQ(editor->text(), c.shown);
  }
}

TEST(PostRetry, RetryTriesAgainAbortAbandonsOtherAnswersLetTheErrorGoOn) {
  struct Case {
    const char* name;
    int failures;  // the post fails this many times, then succeeds
    std::deque<TModalResult> answers;
    bool result;
    int posts;
    bool abandoned;
    bool rethrown;
  };
  const Case cases[] = {
      {"succeeds", 0, {}, true, 1, false, false},
      {"retry, retry, success", 2, {TModalResult::Retry, TModalResult::Retry}, true, 3, false, false},
      {"abort", 5, {TModalResult::Abort}, false, 1, true, false},
      {"retry then abort", 5, {TModalResult::Retry, TModalResult::Abort}, false, 2, true, false},
      {"box closed otherwise", 5, {TModalResult::Cancel}, false, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedUi ui;
    ui.Answers = c.answers;
    int posts = 0;
    bool abandoned = false, rethrown = false, result = false;
    try {
      result = PostWithRetry(
          [&] {
            if (posts++ < c.failures) throw std::runtime_error("El nombre no puede quedar vacío.");
          },
          [&] { abandoned = true; });
    } catch (const std::runtime_error&) {
      rethrown = true;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(posts, c.posts);
    EXPECT_EQ(abandoned, c.abandoned);
    EXPECT_EQ(rethrown, c.rethrown);
    EXPECT_EQ(ui.Messages("error").size(), static_cast<qsizetype>(std::min(c.failures, c.posts)));
  }
}

// "0.125" where the comma separates decimals is no number (never 125): the
// prompt says which separator to use, and asks again as an amount prompt.
TEST(Prompts, AnAmountWithTheOtherSeparatorIsRefusedSayingWhichToUse) {
  TSeparatorScope scope(',');
  TScriptedUi ui;
  ui.Inputs = {QString("0.125"), QString("0,125")};
  Currency value;
  EXPECT_TRUE(InputAmount(QString::fromUtf8("Editar contenido"), QString::fromUtf8("Grasa:"), value));
  EXPECT_EQ(value.Raw(), 1250);
  EXPECT_EQ(ui.Messages("warning"),
            QStringList{QString::fromUtf8(
                "No es un valor numérico. El separador decimal es la coma (,); si quiso decir 0,125, escríbalo así.")});
  EXPECT_EQ(ui.AmountPrompts, QStringList{QString::fromUtf8("Editar contenido")});
}

TEST(Prompts, APromptIsAsWideAsItsCaptionWithinTheScreen) {
  TQtUiServices qt;
  const QString longName = QString::fromUtf8("Harina de pescado peruano 65% prime");  // 35 characters
  for (const QString& caption :
       {QString::fromUtf8("Cambiar precio del insumo Sorgo"), QString::fromUtf8("Guardar como insumo"),
        QString::fromUtf8("Cambiar el valor del insumo ") + longName, Repeat("Cambiar precio del insumo ", 20)}) {
    SCOPED_TRACE(caption.toStdString());
    int width = 0, room = 0;
    QFont bold;
    WhenModal<QInputDialog>([&](QInputDialog* d) {
      width = d->width();
      room = d->screen()->availableGeometry().width();
      bold = d->font();
      d->reject();
    });
    QString value("1");
    EXPECT_FALSE(qt.InputQuery(caption, QString::fromUtf8("Ingrese el nuevo valor:"), value, {}));
    bold.setBold(true);
    // The whole caption, in the bold face of most title bars; never wider
    // than the screen.
    EXPECT_GE(width, std::min(QFontMetrics(bold).horizontalAdvance(caption), room - 40));
    EXPECT_LE(width, room);
  }
}

// A name typed into a file dialog is one name, double quotes and all: Qt's
// dialog alone would read `mi "copia" buena.KFX` as the list of names that
// holds only copia.KFX. Saving, the default extension is added as for any
// name and a file of that name is replaced only when the user says so;
// opening, a file so named opens by its typed name (its button too), and a
// name that no file has whole opens nothing.
TEST(FileDialog, ANameTypedWithDoubleQuotesIsTheWholeName) {
  QTemporaryDir dir;
  TQtUiServices qt;
  TFileDialogSpec spec;
  spec.Kind = TFileDialogSpec::TKind::Save;
  spec.Title = QString::fromUtf8("Guardar base de datos como...");
  spec.Filter = QString::fromUtf8("Base de datos Vorl 4.0 (*.KFX *.kfx)");
  spec.DefaultSuffix = "KFX";
  spec.Folder = dir.path();
  spec.ConfirmOverwrite = true;
  QFile taken(dir.filePath("\"ya\".KFX"));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  struct Case {
    const char* typed;
    std::optional<QString> chosen;  // in the folder; nothing for a cancelled dialog
    QMessageBox::StandardButton replace = QMessageBox::NoButton;  // the answer to the replace question
  };
  for (const Case& c : {Case{"mi \"copia\" buena.KFX", "mi \"copia\" buena.KFX"},
                        Case{"mi \"copia\" buena", "mi \"copia\" buena.KFX"},
                        Case{"\"copia\"", "\"copia\".KFX"}, Case{"sencilla", "sencilla.KFX"},
                        Case{"\"ya\"", std::nullopt, QMessageBox::No},
                        Case{"\"ya\".KFX", "\"ya\".KFX", QMessageBox::Yes}}) {
    SCOPED_TRACE(c.typed);
    bool asked = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
      if (c.replace != QMessageBox::NoButton)
        WhenModal<QMessageBox>([&, d](QMessageBox* box) {
          asked = true;
          box->button(c.replace)->click();
          // Not replaced: the dialog stays open for another name.
          if (c.replace == QMessageBox::No) QTimer::singleShot(0, d, [d] { d->reject(); });
        });
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setText(QString::fromUtf8(c.typed));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<QString> chosen = qt.FileDialog(spec);
    EXPECT_EQ(chosen, c.chosen ? std::optional<QString>(dir.filePath(*c.chosen)) : std::nullopt);
    EXPECT_EQ(asked, c.replace != QMessageBox::NoButton);
  }

  // Opening: a file so named opens by typing its name; a typed name that no
  // file has whole is refused, though a file has its quoted part.
  spec.Kind = TFileDialogSpec::TKind::Open;
  spec.ConfirmOverwrite = false;
  QFile quotedPart(dir.filePath("copia.KFX"));
  ASSERT_TRUE(quotedPart.open(QIODevice::WriteOnly));
  quotedPart.close();
  struct OpenCase {
    const char* typed;
    std::optional<QString> opened;  // in the folder; nothing when refused
  };
  for (const OpenCase& c : {OpenCase{"\"ya\".KFX", "\"ya\".KFX"}, OpenCase{"\"ya\"", "\"ya\".KFX"},
                            OpenCase{"mi \"copia\" buena.KFX", std::nullopt},
                            OpenCase{"mi \"copia\" buena", std::nullopt}, OpenCase{"\"copia.KFX\"", std::nullopt}}) {
    SCOPED_TRACE(c.typed);
    QString refusal;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
      // The dialog says that no file has that name, and waits for another.
      auto* refused = new QTimer(d);
      QObject::connect(refused, &QTimer::timeout, d, [d, &refusal] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          refusal = box->text();
          box->accept();
          d->reject();
        }
      });
      refused->start(10);
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      // Typed where the user types: an edit without the focus takes the
      // name of the file that the dialog marks in its list.
      QApplication::setActiveWindow(d);
      edit->setFocus();
      ASSERT_TRUE(edit->hasFocus());
      edit->setText(QString::fromUtf8(c.typed));
      // The button is there for a name that a file has whole.
      auto* buttons = d->findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_NE(buttons, nullptr);
      EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->isEnabled(), c.opened.has_value());
      QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(qt.FileDialog(spec), c.opened ? std::optional<QString>(dir.filePath(*c.opened)) : std::nullopt);
    if (c.opened) EXPECT_EQ(refusal, QString());
    else EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.typed) + '\n')) << refusal.toStdString();
  }
}

}  // namespace
}  // namespace vorl::testing
