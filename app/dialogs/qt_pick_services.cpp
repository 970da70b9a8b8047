/*
 * Implements the pick services with real Qt dialogs, installed for this object's lifetime. The
 * restriction editor and shortfall dialog are made in the constructor. Multi-pick and formula-pick
 * dialogs are made per caption on first use and kept in maps through QPointer, so a dialog
 * destroyed with its owner window is rebuilt on the next call. The expression editor is a fresh
 * dialog each call.
 */
#include "dialogs/qt_pick_services.h"

#include <QApplication>
#include <QScopeGuard>

#include "dialogs/expression_editor.h"
#include "dialogs/formula_pick_dialog.h"
#include "dialogs/multi_pick_dialog.h"
#include "dialogs/restriction_dialog.h"
#include "dialogs/shortfall_dialog.h"

namespace vorl {

namespace {

// The dialog kept for Caption, made on its first use.
template <class D>
D* Kept(std::map<QString, QPointer<D>>& Dialogs, const QString& Caption, QWidget* Owner) {
  // operator[] inserts a null QPointer for a new caption, and a QPointer reads null once its
  // dialog is destroyed, so both cases build a new dialog.
  QPointer<D>& d = Dialogs[Caption];
  if (!d) {
    d = new D(Owner);
    d->setWindowTitle(Caption);
  }
  return d;
}

// Clears the shown-dialog reference before the dialog is freed, also when
// the dialog fails.
struct TShownScope {
  explicit TShownScope(TfEdtFor* Dialog) { TfEdtFor::SetShown(Dialog); }
  ~TShownScope() { TfEdtFor::SetShown(nullptr); }
};

}  // namespace

TQtPickServices::TQtPickServices(QWidget* Owner) : owner_(Owner) {
  fEdtR();
  fAddRec();
  previous_ = SetPickServices(this);
}

TQtPickServices::~TQtPickServices() {
  SetPickServices(previous_);
  // Dialogs without an owner window are this object's.
  if (!owner_) {
    // owner_ is a QPointer: if the owner window is already gone it reads null, the dialogs went
    // with it and read null too, and deleting a null pointer does nothing.
    delete edtR_;
    delete addRec_;
    for (auto& [caption, d] : multi_) delete d;
    for (auto& [caption, d] : formula_) delete d;
  }
}

TfEdtR* TQtPickServices::fEdtR() {
  if (!edtR_) edtR_ = new TfEdtR(owner_);
  return edtR_;
}

TfAddRec* TQtPickServices::fAddRec() {
  if (!addRec_) addRec_ = new TfAddRec(owner_);
  return addRec_;
}

TfrmAddGIns* TQtPickServices::MultiPick(const QString& Caption) { return Kept(multi_, Caption, owner_); }

TfrmAddR* TQtPickServices::FormulaPick(const QString& Caption) { return Kept(formula_, Caption, owner_); }

TPickItems TQtPickServices::PickItems(const QString& Caption, const TPickItems& Items) {
  return MultiPick(Caption)->FillAndShow(Items);
}

std::int32_t TQtPickServices::PickFormula(const QString& Caption, const TPickItems& Groups, std::int32_t IdG,
                                          const std::function<TPickItems(std::int32_t)>& FormulasOf) {
  return FormulaPick(Caption)->OpenAndShow(Groups, IdG, FormulasOf);
}

std::optional<TShortfallItem> TQtPickServices::PickShortfall(const QString& Caption,
                                                             const std::vector<TShortfallItem>& Items) {
  TfAddRec* d = fAddRec();
  d->setWindowTitle(Caption);
  return d->OpenAndShow(Items);
}

bool TQtPickServices::EditRestriction(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min,
                                      std::optional<Currency>& Max, const TLimitOffers& Offers) {
  return fEdtR()->Edit(Kind, Nombre, Min, Max, Offers);
}

QString TQtPickServices::EditExpression(const QString& Name, const QString& Unit, int Kind,
                                        const std::vector<std::string>& Names) {
  // Parented to whichever window is active at call time, not to owner_.
  QPointer<TfEdtFor> dialog = new TfEdtFor(QApplication::activeWindow());
  // Freed however the call ends, unless its parent took it along.
  const auto free = qScopeGuard([&dialog] { delete dialog.data(); });
  // Declared after the guard, so it is destroyed first and clears the shown reference before the
  // dialog is deleted.
  const TShownScope shown(dialog);
  dialog->Prepare(Name, Unit, Kind, Names);
  // The second check covers the dialog being destroyed along with its parent while exec ran.
  if (dialog->exec() == QDialog::Accepted && dialog) return dialog->Expression();
  return {};
}

}  // namespace vorl
