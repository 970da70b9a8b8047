/*
 * Builds the find dialog and runs its searches: the typed text and the two options go to NextName
 * over the table held in findtab, and a hit becomes that table's current row. Shared keeps one
 * dialog for the program, and ShowNear places a dialog beside a list before showing and focusing
 * it. The search button stays disabled while the text is empty, so a search never runs on empty
 * text from the button.
 */
#include "widgets/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "widgets/grid_helpers.h"
#include "shell/guard.h"
#include "shell/ui_services.h"
#include "widgets/qt_text.h"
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
  // Starts disabled because the field starts empty and textChanged has not fired yet.
  findNext_->setEnabled(false);
  connect(edit_, &QLineEdit::textChanged, this,
          [this](const QString& t) { findNext_->setEnabled(!t.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, Guarded([this] { fdFind(); }));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFindDialog& TFindDialog::Shared() {
  // QPointer turns null once the dialog is deleted, so the next call builds a new one, parented to
  // the window active at that moment.
  static QPointer<TFindDialog> shared;
  if (!shared) shared = new TFindDialog(QApplication::activeWindow());
  return *shared;
}

void TFindDialog::ShowNear(QWidget* Near) {
  if (Near) {
    // Beside the list, so the rows it searches stay in sight: on its right
    // when there is room on the screen, else on its left, else below it;
    // level with the list's foot, where the rows beside it are fewest.
    adjustSize();
    const QRect list(Near->mapToGlobal(QPoint(0, 0)), Near->size());
    // Before its first showing the frame does not yet hold the title bar.
    QSize box = frameGeometry().size().expandedTo(sizeHint());
    // Not yet shown and the frame no taller than the widget means the title bar is missing, so its
    // height is added by hand.
    if (!testAttribute(Qt::WA_WState_Visible) && frameGeometry().height() <= height())
      box.rheight() += style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QScreen* screen = Near->screen();
    // Without a screen, a room three times the list's size from its top-left corner stands in for
    // the screen's area.
    const QRect room = screen ? screen->availableGeometry() : QRect(list.topLeft(), list.size() * 3);
    constexpr int gap = 8;
    // Bottom-aligned with the list, but never above its top: a list from 100 to 600 and a box 200
    // high give y = 400.
    QPoint at(list.right() + gap, std::max(list.top(), list.bottom() - box.height()));
    if (at.x() + box.width() > room.right()) {
      at.setX(list.left() - gap - box.width());
      // No room on the left either: below the list, aligned with its left edge.
      if (at.x() < room.left()) at = QPoint(list.left(), list.bottom() + gap);
    }
    // The std::max keeps the upper bound at least the lower one when the box is wider or taller
    // than the room, as std::clamp requires.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - box.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - box.height())));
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
  const QString text = edit_->text();
  // Read before the search so a match on the row already current can be told apart from a move.
  const int current = findtab->Current();
  const int row = NextName(*findtab, text, matchCase_->isChecked(), wholeWord_->isChecked());
  if (row < 0) {
    Ui().MessageDlg(U("Ningún nombre coincide con «%1». Revise el texto o las opciones de búsqueda.").arg(text),
                    TMsgDlgType::Information, TMsgDlgButtons::Ok);
    return false;
  }
  if (row == current) {
    Ui().MessageDlg(U("No hay otro nombre que coincida con «%1»: el único es el de la fila actual.").arg(text),
                    TMsgDlgType::Information, TMsgDlgButtons::Ok);
    return false;
  }
  findtab->SetCurrent(row);
  // Closes only after the table has moved, so the new current row is set whether or not the dialog
  // stays.
  if (CloseOnFind) close();
  return true;
}

}  // namespace vorl
