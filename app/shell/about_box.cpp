/*
 * Builds the About dialog from absolutely placed widgets and fills them in FormShow, once in the
 * constructor and again on every show. AboutLines turns the version info into "label = value" memo
 * lines. The read-back accessors return what the widgets currently display. A factory for the box
 * is registered under kFormAbout when the program's statics are initialised.
 */
#include "shell/about_box.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "shell/form_registry.h"
#include "shared_records.h"

namespace vorl {

// The function-local static is built on the first call; later calls return the same object.
const TVersionInfo& ProgramVersionInfo() {
  static const TVersionInfo info{
      QString::fromUtf8("Vorl AF"),
      QString::fromUtf8("Formulación de raciones al mínimo costo"),
      QString::fromUtf8("© Vorl AF. Todos los derechos reservados."),
      QString::fromUtf8("vorlaf"),
  };
  return info;
}

QStringList AboutLines(const TVersionInfo& Info) {
  QStringList lines;
  auto add = [&](const QString& label, const QString& value) {
    // Values that are empty give no line. An empty label still gives the separator, so add({},
    // "Vorl AF") yields " = Vorl AF".
    if (!value.isEmpty()) lines << label + " = " + value;
  };
  add({}, Info.CompanyName);
  add({}, Info.FileDescription);
  add(QString::fromUtf8("Copyright"), Info.LegalCopyright);
  add(QString::fromUtf8("Nombre original"), Info.OriginalFileName);
  return lines;
}

// info_ holds its own copy of Info, so later fills do not depend on the caller's object.
TAboutBox::TAboutBox(QWidget* Owner, const TVersionInfo& Info) : QDialog(Owner), info_(Info) {
  setObjectName("AboutBox");
  setWindowTitle(QString::fromUtf8("Acerca de Vorl"));
  // Every child below has a hard-coded position, and the fixed size keeps them inside the dialog.
  setFixedSize(403, 270);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(8, 8, 387, 215);

  ProgramIcon = new QLabel(panel);
  ProgramIcon->setGeometry(8, 8, 68, 80);
  ProgramIcon->setScaledContents(true);
  ProductName = new QLabel(panel);
  ProductName->setGeometry(88, 14, 290, 20);
  QFont big = ProductName->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  ProductName->setFont(big);
  Version = new QLabel(panel);
  Version->setGeometry(88, 42, 290, 18);
  lbldbVer = new QLabel(QString::fromUtf8("Base de datos:"), panel);
  lbldbVer->setGeometry(88, 64, 290, 18);
  Memo1 = new QPlainTextEdit(panel);
  Memo1->setGeometry(16, 112, 353, 89);
  Memo1->setReadOnly(true);
  Memo1->setBackgroundRole(QPalette::Button);

  auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
  ok->setDefault(true);
  ok->setGeometry(164, 234, 75, 26);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Filling here lets the accessors return real texts even when the box is never shown.
  FormShow();
}

void TAboutBox::showEvent(QShowEvent* e) {
  // Filling again on each show picks up the database header version as it is at that moment.
  FormShow();
  QDialog::showEvent(e);
}

void TAboutBox::FormShow() {
  ProgramIcon->setPixmap(QPixmap(":/pictures/logo.png"));
  Version->setText(QString::fromUtf8("Versión: ") + QString::fromStdString(ProgramVersion));
  Memo1->setPlainText(AboutLines(info_).join('\n'));
  ProductName->setText(QString::fromUtf8("Vorl AF"));
  setWindowTitle(QString::fromUtf8("Acerca de ") + QString::fromUtf8("Vorl AF"));
  lbldbVer->setText(QString::fromUtf8("Base de datos: ") + QString::number(DatabaseHeader.Version));
}

QString TAboutBox::ProductNameText() const { return ProductName->text(); }
QString TAboutBox::VersionText() const { return Version->text(); }
QString TAboutBox::DatabaseVersionText() const { return lbldbVer->text(); }
QStringList TAboutBox::MemoLines() const {
  const QString t = Memo1->toPlainText();
  // Splitting an empty string would give one empty line, so an empty memo returns an empty list
  // instead.
  return t.isEmpty() ? QStringList() : t.split('\n');
}

namespace {
// The bool exists only to run the registration during static initialisation; the factory parents
// the box to the widget it is given.
[[maybe_unused]] const bool registered = RegisterFormType(
    kFormAbout, TFormClass{[](QWidget* parent) -> QWidget* { return new TAboutBox(parent); }, {}});
}  // namespace

}  // namespace vorl
