/*
 * Builds and tears down a whole test application: the main window wired to the action module, the
 * database module attached to that window's host and progress, and fake child windows registered
 * per kind. The constructor needs `main` before `dm` can be attached to it. The destructor undoes
 * this in reverse: children closed, database closed, `dm` detached, then `main` destroyed, with
 * events drained in between.
 */
#include "app_fixture.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/form_registry.h"

namespace vorl::testing {

void TFakeForm::closeEvent(QCloseEvent* e) {
  log_ << "close " + name_;
  // The close is logged even when refused, so tests can see the attempt.
  if (RefuseClose) e->ignore();
  else e->accept();
}

TAppFixture::TAppFixture() {
  main = std::make_unique<TfMain>(actions);
  dm.SetHost(&main->Host());
  dm.SetProgress(&main->Progress());
  for (auto& f : OpenForms) f = nullptr;
}

TAppFixture::~TAppFixture() {
  // Refusals are lifted first, or a fake window could keep CloseChildWindows from closing it.
  for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
    if (auto* f = qobject_cast<TFakeForm*>(s->widget())) f->RefuseClose = false;
  main->CloseChildWindows();
  dm.CerrarKFX();
  // Pending events run while `dm` still has its host and progress.
  ProcessEvents();
  dm.SetHost(nullptr);
  dm.SetProgress(nullptr);
  main.reset();
  ProcessEvents();
}

void TAppFixture::UseFakeForm(int Kind, const char* Name) {
  // The lambdas keep the `Name` pointer, so it must outlive the registration; the literals passed
  // by UseFakeForms do.
  actions.FormType[Kind] =
      TFormClass{[this, Name](QWidget*) -> QWidget* { return new TFakeForm(formLog, Name); },
                 [this, Name](QWidget&, std::int64_t item) { formLog << QString("start %1 %2").arg(Name).arg(item); }};
}

void TAppFixture::UseFakeForms() {
  UseFakeForm(kFormNutrients, "nutrientes");
  UseFakeForm(kFormIngredients, "insumos");
  UseFakeForm(kFormGroups, "grupos");
  UseFakeForm(kFormFormula, "formula");
  UseFakeForm(kFormMix, "mezcla");
}

QString TAppFixture::NewDatabase(const QString& Name) {
  const QString path = TempPath(Name);
  EXPECT_TRUE(dm.CrearNuevo(path.toStdString())) << path.toStdString();
  ui.Clear();  // the module's "database created" box
  return path;
}

int TAppFixture::ChildCount() const { return static_cast<int>(main->MdiArea()->subWindowList().size()); }

}  // namespace vorl::testing
