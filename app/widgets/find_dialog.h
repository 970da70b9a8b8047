#pragma once
// The shared find dialog of the list windows: searches the names of the
// window's table (`findtab`) from the top; closes when a row is found.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vorl {

class TSqlTableModel;

class TFindDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFindDialog(QWidget* Parent = nullptr);
  static TFindDialog& Shared();

  QPointer<TSqlTableModel> findtab;
  // A window's own dialog may stay open after a find, so the user can go on
  // searching; the shared one closes.
  bool CloseOnFind = true;

  void ShowNear(QWidget* Near);
  void SetFindText(const QString& Text);
  void SetMatchCase(bool On);
  void SetWholeWord(bool On);
  // The "Buscar siguiente" button: true when a row was found (the dialog
  // closes unless told to stay).
  bool fdFind();

private:
  QLineEdit* edit_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QPushButton* findNext_;
};

}  // namespace vorl
