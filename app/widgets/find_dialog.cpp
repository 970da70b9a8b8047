#include "widgets/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/grid_helpers.h"
#include "shell/guard.h"
#include "widgets/sql_table_model.h"

namespace vorl {

TFindDialog::TFindDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QString::fromUtf8("Buscar"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QString::fromUtf8("Buscar:"), this), 0, 0);
  edit_ = new QLineEdit(this);
  grid->addWidget(edit_, 0, 1);
  wholeWord_ = new QCheckBox(QString::fromUtf8("Sólo palabras completas"), this);
  matchCase_ = new QCheckBox(QString::fromUtf8("Coincidir mayúsculas y minúsculas"), this);
  grid->addWidget(wholeWord_, 1, 0, 1, 2);
  grid->addWidget(matchCase_, 2, 0, 1, 2);
  findNext_ = new QPushButton(QString::fromUtf8("Buscar siguiente"), this);
  findNext_->setDefault(true);
  auto* cancel = new QPushButton(QString::fromUtf8("Cancelar"), this);
  grid->addWidget(findNext_, 0, 2);
  grid->addWidget(cancel, 1, 2);
  findNext_->setEnabled(false);
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& t) { findNext_->setEnabled(!t.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, Guarded([this] { fdFind(); }));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFindDialog& TFindDialog::Shared() {
  static QPointer<TFindDialog> shared;
  if (!shared) shared = new TFindDialog(QApplication::activeWindow());
  return *shared;
}

void TFindDialog::ShowNear(QWidget* Near) {
  if (Near) {
    const QPoint at = Near->mapToGlobal(QPoint(Near->width() / 3, 40));
    move(at);
  }
  show();
  raise();
  activateWindow();
  edit_->setFocus();
}

void TFindDialog::SetFindText(const QString& Text) { edit_->setText(Text); }
void TFindDialog::SetMatchCase(bool On) { matchCase_->setChecked(On); }
void TFindDialog::SetWholeWord(bool On) { wholeWord_->setChecked(On); }

bool TFindDialog::fdFind() {
  if (!findtab) return false;
  if (!FindName(*findtab, edit_->text(), matchCase_->isChecked(), wholeWord_->isChecked()))
    return false;
  if (CloseOnFind) close();
  return true;
}

}  // namespace vorl
