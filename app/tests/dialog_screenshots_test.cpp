// Pictures of the pick dialogs and the restriction editor as the windows
// open them.
#include <QLineEdit>

#include "dialogs/formula_pick_dialog.h"
#include "dialogs/multi_pick_dialog.h"
#include "dialogs/pickers.h"
#include "dialogs/qt_pick_services.h"
#include "dialogs/restriction_dialog.h"
#include "dialogs/shortfall_dialog.h"
#include "modal_driver.h"
#include "screenshots.h"
#include "tdm_kfx.h"
#include "widgets/list_grid.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

// Fixture that takes a picture of each dialog as it opens, then closes it.
class DialogScreenshots : public TWindowsFixture {
protected:
  // Rejecting after the picture ends the dialog, so the call that showed it returns and the test
  // goes on to the next one.
  void Shot(QDialog* d, const QString& name) {
    SaveScreenshot(*d, name);
    d->reject();
  }
  // Pick services built over the main window, alive for the whole test.
  TQtPickServices dialogs{main.get()};
};

TEST_F(DialogScreenshots, PickDialogsAndRestrictionEditor) {
  // Without a screenshot folder there is nothing to save, so the test is skipped.
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  // The id returned is handed to the group pick below as its formula.
  const std::int32_t working = dm.GeneraFormulaTemporal(ids.Imposible);

  // Each handler is set up before the call that shows its dialog, since that call does not return
  // until Shot rejects it.
  WhenModal<TfrmAddGIns>([&](TfrmAddGIns* d) {
    d->ToggleCurrent();
    d->Texto->setText("Harina de s");
    d->ToggleCurrent();
    Shot(d, "pick_ingredients.png");
  });
  PickGroupIngredients(ids.Grupo, working, true);

  WhenModal<TfrmAddR>([&](TfrmAddR* d) { Shot(d, "pick_formula.png"); });
  PickFormulaForIngredients(ids.Grupo);

  WhenModal<TfAddRec>([&](TfAddRec* d) { Shot(d, "pick_shortfall.png"); });
  PickIngredientForShortfall(ids.Grupo, ids.Nut(fixtures::names::Proteina), Currency::FromInt(40));

  WhenModal<TfEdtR>([&](TfEdtR* d) { Shot(d, "restriction_editor.png"); });
  // max starts as a default Currency for the nutrient editor and is set to 100 before the
  // ingredient editor.
  Currency min = Currency::FromInt(18), max;
  EditRestriccionN(QString::fromUtf8(fixtures::names::Proteina), min, max,
                   {Currency::FromRaw(212500), Currency()});

  WhenModal<TfEdtR>([&](TfEdtR* d) { Shot(d, "restriction_editor_ingredient.png"); });
  max = Currency::FromInt(100);
  EditRestriccion(QString::fromUtf8(fixtures::names::Pescado), min, max,
                  {Currency::FromRaw(25000), Currency::FromRaw(41250)});
}

}  // namespace
}  // namespace vorl::testing
