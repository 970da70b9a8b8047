#include "app_fixture.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/form_registry.h"

namespace vorl::testing {

void TFakeForm::closeEvent(QCloseEvent* e) {
  log_ << "close " + name_;
  if (RefuseClose) e->ignore();
  else e->accept();
}

TAppFixture::TAppFixture() {
  main = std::make_unique<TfMain>(actions);
  dm.SetHost(&main->Host());
  for (auto& f : OpenForms) f = nullptr;
}

TAppFixture::~TAppFixture() {
  for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
    if (auto* f = qobject_cast<TFakeForm*>(s->widget())) f->RefuseClose = false;
  main->CloseChildWindows();
  dm.CerrarKFX();
  ProcessEvents();
  dm.SetHost(nullptr);
  main.reset();
  ProcessEvents();
}

void TAppFixture::UseFakeForms() {
  auto make = [this](int kind, const char* name) {
    actions.FormType[kind] = TFormClass{
        [this, name](QWidget*) -> QWidget* { return new TFakeForm(formLog, name); },
        [this, name](QWidget&, std::int64_t item) { formLog << QString("start %1 %2").arg(name).arg(item); }};
  };
  make(kFormNutrients, "nutrientes");
  make(kFormIngredients, "insumos");
  make(kFormGroups, "grupos");
  make(kFormFormula, "formula");
  make(kFormMix, "mezcla");
}

QString TAppFixture::NewDatabase(const QString& Name) {
  const QString path = TempPath(Name);
  EXPECT_TRUE(dm.CrearNuevo(path.toStdString())) << path.toStdString();
  ui.Clear();  // the module's "database created" box
  return path;
}

int TAppFixture::ChildCount() const { return static_cast<int>(main->MdiArea()->subWindowList().size()); }

}  // namespace vorl::testing
