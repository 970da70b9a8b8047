#pragma once
// The About box: program name and version, the format version of the open
// database and the program's description lines.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace vorl {

// What the program says about itself (company, description, copyright,
// original file name); an empty value shows no line.
struct TVersionInfo {
  QString CompanyName;
  QString FileDescription;
  QString LegalCopyright;
  QString OriginalFileName;
};
const TVersionInfo& ProgramVersionInfo();

// The memo lines of the About box for `Info`: label, " = ", value.
QStringList AboutLines(const TVersionInfo& Info);

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget* Owner = nullptr, const TVersionInfo& Info = ProgramVersionInfo());

  QString ProductNameText() const;
  QString VersionText() const;
  QString DatabaseVersionText() const;
  QStringList MemoLines() const;

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FormShow();

  TVersionInfo info_;
  QLabel* ProgramIcon;
  QLabel* ProductName;
  QLabel* Version;
  QLabel* lbldbVer;
  QPlainTextEdit* Memo1;
};

}  // namespace vorl
