// Texts the user reads are Spanish whatever the locale: dates in the lists,
// headers and reports, Qt's own dialogs and boxes, and the status hints.
// The windows run under the C locale, where Qt's and the system's own texts
// fall back to English.
#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>

#include "catalogue_fixture.h"
#include "windows/catalogue_form.h"
#include "modal_driver.h"
#include "shell/file_dialog_texts.h"
#include "shell/form_registry.h"
#include "shell/lavender_style.h"
#include "shell/qt_ui_services.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"
#include "widgets/sql_table_model.h"
#include "widgets/stored_date_text.h"

namespace vorl::testing {
namespace {

// Day and month are both 12, so the order of day and month cannot fail the check, while the
// evening hour shows the 12-hour clock mark under US English.
constexpr const char* kStored = "2026-12-12 23:56:35";

// The default locale for one test, restored after it.
class TLocaleScope {
public:
  // saved_ is built from the current default before this body runs, so the destructor restores
  // whatever was in effect before the test.
  explicit TLocaleScope(const QLocale& Locale) { QLocale::setDefault(Locale); }
  ~TLocaleScope() { QLocale::setDefault(saved_); }

private:
  QLocale saved_;
};

// Qt's Spanish texts as the program loads them at start, removed after the
// test so that the others read Qt's own.
class TSpanishQt {
public:
  // Tests assert loaded so that a missing translation fails at once rather than on each English
  // text.
  TSpanishQt() { loaded = LoadSpanishTranslations(*qApp); }
  ~TSpanishQt() {
    // Every QTranslator child of the application is removed and deleted, including any that this
    // object did not load.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  bool loaded = false;
};

TEST(StoredDateText, SpanishWordsInTheOrderOfTheLocale) {
  struct Case {
    QLocale locale;
    const char* expected;
  };
  const Case cases[] = {
      {QLocale::c(), "12/12/26 23:56"},  // no conventions of its own: Spain's
      {QLocale(QLocale::Spanish, QLocale::Spain), "12/12/26 23:56"},
      {QLocale(QLocale::German, QLocale::Germany), "12.12.26 23:56"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/12/26 11:56 P.\u00a0M."},  // Spanish clock mark
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    TLocaleScope scope(c.locale);
    // StoredDateText shows a two-digit year and hours and minutes without seconds, with the
    // separators and clock of the default locale.
    EXPECT_EQ(StoredDateText(std::optional<std::string>(kStored)), U(c.expected));
    // Month names, where a pattern has them, are Spanish.
    const QDateTime when = QDateTime::fromString(kStored, "yyyy-MM-dd HH:mm:ss");
    // Month names come from DateWords and are Spanish whatever the default locale.
    EXPECT_EQ(DateWords().toString(when, "d MMMM"), "12 diciembre");
  }
  TLocaleScope scope(QLocale::c());
  // An absent stored date gives an empty text.
  EXPECT_EQ(StoredDateText(std::optional<std::string>()), "");
  EXPECT_EQ(StoredDateText(QString("ayer")), "ayer");  // not a stored date: as it is
}

class SpanishTexts : public TCatalogueFixture {
protected:
  // Every test of this fixture runs under the C locale, and the previous default comes back when
  // the fixture is destroyed.
  TLocaleScope c{QLocale::c()};
};

TEST_F(SpanishTexts, DatesInTheListsAndHeadersFollowSpainUnderTheCLocale) {
  const std::int32_t mix = ids.Mezclas.front();
  // The formula and the mix get the same stored date, so both lists and both windows are checked
  // against one text.
  dm.Db().Execute("UPDATE Formulas SET Fecha = ? WHERE Id = ?", std::string(kStored), ids.Iniciador);
  dm.Db().Execute("UPDATE Mezclas SET Fecha = ? WHERE Id = ?", std::string(kStored), mix);
  TfGrupo* g = Groups();
  for (TSqlTableModel* q : {g->queF, g->queM}) {
    q->Refresh();
    // The row to find is the formula in queF and the mix in queM.
    const std::int64_t key = q == g->queF ? ids.Iniciador : mix;
    int row = -1;
    // Row stays -1 when the key is absent, which the assertion below catches; with several matches
    // the last one counts.
    for (int r = 0; r < q->RecordCount(); ++r)
      if (q->KeyAt(r) == key) row = r;
    ASSERT_GE(row, 0);
    // Column 1 holds the date in both lists.
    EXPECT_EQ(q->data(q->index(row, 1), Qt::DisplayRole).toString(), "12/12/26 23:56");
  }
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lbFecha->text(), "12/12/26 23:56");
  TfMMAF* m = OpenMix(mix);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->DBText1->text(), "12/12/26 23:56");
}

// The file dialog is Qt's own, in Spanish: its labels and buttons from Qt's
// translation, and the kind and date columns from the program.
TEST_F(SpanishTexts, TheFileDialogSpeaksSpanishUnderTheCLocale) {
  TSpanishQt spanish;
  ASSERT_TRUE(spanish.loaded) << "Qt's Spanish translation is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QDir(folder.path()).mkdir("datos");
  // A folder and three files give one entry of each kind the test expects: a folder, a database, a
  // file with an extension and one without.
  for (const char* name : {"AVES.KFX", "notas.txt", "LEEME"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  TQtUiServices qt;
  TFileDialogSpec spec;
  spec.Title = "Abrir base de datos";
  spec.Filter = "Base de datos Vorl 4.0 (*.kfx *.KFX)";
  spec.Folder = folder.path();
  QStringList seen;
  // The handler collects the header, label and button texts of the modal dialog, then rejects it,
  // so FileDialog returns nullopt.
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_NE(d->proxyModel(), nullptr);
    if (auto* view = d->findChild<QTreeView*>()) {
      for (int i = 0; i < 4; ++i) seen << view->model()->headerData(i, Qt::Horizontal).toString();
    }
    for (const QLabel* l : d->findChildren<QLabel*>()) seen << l->text();
    for (const QAbstractButton* b : d->findChildren<QAbstractButton*>()) seen << b->text();
    d->reject();
  });
  EXPECT_FALSE(qt.FileDialog(spec).has_value());
  for (const char* text : {"Nombre", "Tamaño", "Tipo", "Última modificación", "Cancelar"})
    EXPECT_TRUE(seen.contains(U(text))) << text << " not in " << seen.join(" | ").toStdString();
  // Kind and Type are both checked, as either English header would mean an untranslated column.
  for (const char* english : {"Name", "Size", "Kind", "Type", "Date Modified", "Cancel", "Look in:", "File name:"})
    EXPECT_FALSE(seen.contains(english)) << english;

  // The rows, once the dialog's model has read the folder.
  QFileDialog dlg(nullptr, spec.Title, spec.Folder, spec.Filter);
  // A second dialog, never shown, gets the program's file texts so that its model can be read
  // directly.
  UseSpanishFileTexts(dlg);
  // The filter * lets every entry into the proxy, including the file without an extension.
  dlg.setNameFilter("*");
  QAbstractProxyModel* shown = dlg.proxyModel();
  ASSERT_NE(shown, nullptr);
  auto* files = qobject_cast<QFileSystemModel*>(shown->sourceModel());
  ASSERT_NE(files, nullptr);
  const QModelIndex root = files->index(folder.path());
  // The file system model reads the folder in the background; with fewer than the four entries
  // present, the test waits up to 10 s for directoryLoaded.
  if (files->rowCount(root) < 4) {
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    loaded.wait(10000);
  }
  // The proxy has its own indexes, so the root and each name are mapped between the two models.
  const QModelIndex shownRoot = shown->mapFromSource(root);
  QMap<QString, QString> kinds;
  for (int r = 0; r < shown->rowCount(shownRoot); ++r) {
    const QModelIndex name = shown->index(r, 0, shownRoot);
    // Column 2 holds the kind, keyed here by the shown name.
    kinds[name.data().toString()] = shown->index(r, 2, shownRoot).data().toString();
    const QDateTime changed = files->lastModified(shown->mapToSource(name));
    // Column 3 must match DateTimeText of the file's modification time.
    EXPECT_EQ(shown->index(r, 3, shownRoot).data().toString(), DateTimeText(changed));
  }
  EXPECT_EQ(kinds, (QMap<QString, QString>{{"datos", "Carpeta"},
                                          {"AVES.KFX", "Base de datos Vorl"},
                                          {"notas.txt", "Archivo TXT"},
                                          {"LEEME", "Archivo"}}));
}

TEST_F(SpanishTexts, MessageBoxButtonsAreSpanishUnderTheCLocale) {
  TSpanishQt spanish;
  ASSERT_TRUE(spanish.loaded) << "Qt's Spanish translation is not installed";
  TQtUiServices qt;
  QStringList buttons;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    for (const QAbstractButton* b : box->buttons()) buttons << b->text();
    // Clicking No makes MessageBox return No, which checks how the Qt button maps back to the
    // result.
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(qt.MessageBox("¿Desea eliminar el grupo?", kApplicationTitle, TMsgDlgType::Confirmation,
                          TMsgDlgButtons::YesNo),
            TModalResult::No);
  // Sorting makes the comparison independent of the order in which the style lays out the buttons.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&No", U("&Sí")}));
}

// The hints the status bar shows for the catalogue windows' commands.
TEST_F(SpanishTexts, TheCatalogueWindowsHintsAreSpanish) {
  struct Case {
    int kind;
    const char* action;
    const char* tip;
    const char* status;
  };
  // Each case pairs a form kind and the object name of an action with the tooltip and status tip
  // it must show; WindowClose1 is checked in two kinds of form.
  const Case cases[] = {
      {kFormNutrients, "WindowClose1", "Cerrar", "Cerrar la ventana"},
      {kFormNutrients, "acNutAll", "Seleccionar todo", "Selecciona todos los nutrientes de la lista"},
      {kFormNutrients, "acDetAll", "Seleccionar todo", "Selecciona todos los valores de contenido"},
      {kFormIngredients, "WindowClose1", "Cerrar", "Cerrar la ventana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.action);
    QWidget* form = Open(c.kind);
    ASSERT_NE(form, nullptr);
    auto* a = form->findChild<QAction*>(c.action);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->toolTip(), U(c.tip));
    EXPECT_EQ(a->statusTip(), U(c.status));
  }
}

}  // namespace
}  // namespace vorl::testing
