/*
 * Builds the restriction editor dialog and runs one edit per Edit call. Edit loads the name, the
 * box texts from LimitBoxTexts and the one-call offers, then runs exec. The overriding accept
 * parses both boxes through ReadRestrictionLimits and closes only when they pass, leaving the
 * parsed limits in read_ for Edit to hand back. The helper buttons only write text into the boxes;
 * nothing is checked until accept.
 */
#include "dialogs/restriction_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/ui_services.h"
#include "widgets/amount_keys.h"
#include "widgets/amount_text.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {

QToolButton* SmallButton(const char* Name, const char* Caption, QWidget* Parent) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(Name);
  b->setText(U(Caption));
  // Fixed at 26 by 24 and kept out of the focus chain, so Tab moves only between the boxes and the
  // push buttons.
  b->setFixedSize(26, 24);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The "R" buttons: bold, in the highlight colour, and keeping their place
// in the row while hidden.
QToolButton* OfferButton(const char* Name, QWidget* Parent) {
  QToolButton* b = SmallButton(Name, "R", Parent);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  QPalette p = b->palette();
  p.setColor(QPalette::ButtonText, p.color(QPalette::Highlight));
  b->setPalette(p);
  QSizePolicy keep = b->sizePolicy();
  // Retaining the size keeps the boxes and other buttons from shifting when Edit hides an R
  // button.
  keep.setRetainSizeWhenHidden(true);
  b->setSizePolicy(keep);
  return b;
}

QLineEdit* LimitBox(const char* Name, QWidget* Parent) {
  auto* e = new QLineEdit(Parent);
  e->setObjectName(Name);
  e->setAlignment(Qt::AlignRight);
  e->setFixedWidth(110);
  UseAmountKeys(e);
  return e;
}

}  // namespace

TfEdtR::TfEdtR(QWidget* Parent) : QDialog(Parent) {
  setObjectName("fEdtR");
  setWindowTitle(U("Editar restricción"));
  auto* outer = new QVBoxLayout(this);
  auto* title = new QHBoxLayout;
  title->addWidget(new QLabel(U("Restricción: "), this));
  lblNombre = new QLabel(this);
  lblNombre->setObjectName("lblNombre");
  QFont bold = lblNombre->font();
  bold.setBold(true);
  lblNombre->setFont(bold);
  title->addWidget(lblNombre, 1);
  outer->addLayout(title);

  auto* grid = new QGridLayout;
  edtMin = LimitBox("edtMin", this);
  edtMax = LimitBox("edtMax", this);
  auto* lMin = new QLabel(U("&Mínima:"), this);
  // A letter each: Alt+M would only cycle between two boxes that shared it.
  auto* lMax = new QLabel(U("Má&xima:"), this);
  lMin->setBuddy(edtMin);
  lMax->setBuddy(edtMax);
  sbCero = SmallButton("sbCero", "0", this);
  sbIMin = SmallButton("sbIMin", "=", this);
  sbMin = OfferButton("sbMin", this);
  sbMax = SmallButton("sbMax", "L", this);
  // Wider than the other small buttons so the "100" caption Edit gives it for ingredients fits.
  sbMax->setFixedWidth(36);
  sbIMax = SmallButton("sbIMax", "=", this);
  sbMx = OfferButton("sbMx", this);
  grid->addWidget(lMin, 0, 0);
  grid->addWidget(edtMin, 0, 1);
  grid->addWidget(sbCero, 0, 2);
  grid->addWidget(sbIMin, 0, 3);
  grid->addWidget(sbMin, 0, 4);
  grid->addWidget(lMax, 1, 0);
  grid->addWidget(edtMax, 1, 1);
  grid->addWidget(sbMax, 1, 2);
  grid->addWidget(sbIMax, 1, 3);
  grid->addWidget(sbMx, 1, 4);
  outer->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bbOk = new QPushButton(U("&Aceptar"), this);
  bbOk->setObjectName("bbOk");
  bbOk->setDefault(true);
  BitBtn2 = new QPushButton(U("Cancelar"), this);
  BitBtn2->setObjectName("BitBtn2");
  buttons->addWidget(bbOk);
  buttons->addWidget(BitBtn2);
  outer->addLayout(buttons);
  // The dialog is fixed at its layout's size hint, so the user cannot resize it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(bbOk, &QPushButton::clicked, this, &TfEdtR::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Currency() is zero, so "0" writes a zero minimum in the editor's amount format.
  connect(sbCero, &QToolButton::clicked, this, [this] { edtMin->setText(AmountText(Currency())); });
  connect(sbIMin, &QToolButton::clicked, this, [this] { edtMin->setText(edtMax->text()); });
  connect(sbIMax, &QToolButton::clicked, this, [this] { edtMax->setText(edtMin->text()); });
  // The R buttons write the offer as PlainAmountText, the same text their tooltips show.
  connect(sbMin, &QToolButton::clicked, this, [this] { edtMin->setText(PlainAmountText(offers_.LimMin)); });
  connect(sbMx, &QToolButton::clicked, this, [this] { edtMax->setText(PlainAmountText(offers_.LimMax)); });
  // For a nutrient the maximum box is cleared, which reads back as no maximum (0); for an
  // ingredient it gets 100, the whole mix.
  connect(sbMax, &QToolButton::clicked, this, [this] {
    if (kind_ == TLimitKind::Nutrient) edtMax->clear();
    else edtMax->setText(AmountText(Currency::FromInt(100)));
  });
}

bool TfEdtR::Edit(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
                  const TLimitOffers& Offers) {
  kind_ = Kind;
  offers_ = Offers;
  lblNombre->setText(Nombre);
  sbMax->setText(Kind == TLimitKind::Nutrient ? U("L") : U("100"));
  const TLimitTexts texts = LimitBoxTexts(Kind, Min, Max);
  edtMin->setText(texts.Min);
  edtMax->setText(texts.Max);
  // Only an offer above 0 shows its R button; an offer of 0 hides it, though its place in the row
  // stays.
  sbMin->setVisible(Offers.LimMin.Raw() > 0);
  sbMin->setToolTip(PlainAmountText(Offers.LimMin));
  sbMx->setVisible(Offers.LimMax.Raw() > 0);
  sbMx->setToolTip(PlainAmountText(Offers.LimMax));
  edtMin->setFocus();
  edtMin->selectAll();
  // On cancel Min and Max are left untouched; read_ is used only after accept, which closes the
  // dialog only once both boxes read without refusal.
  if (exec() != QDialog::Accepted) return false;
  Min = read_.Min;
  Max = read_.Max;
  return true;
}

void TfEdtR::accept() {
  read_ = ReadRestrictionLimits(kind_, edtMin->text(), edtMax->text());
  if (!read_.Ok) {
    ShowWarning(read_.Message);
    // Focus goes to the box the message is about; MaxRefused is set only after the minimum has
    // passed, so otherwise the minimum is at fault.
    QLineEdit* bad = read_.MaxRefused ? edtMax : edtMin;
    bad->setFocus();
    bad->selectAll();
    // Returning without QDialog::accept keeps the dialog open for the correction.
    return;
  }
  QDialog::accept();
}

}  // namespace vorl
