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

  void ShowNear(QWidget* Near);
  void SetFindText(const QString& Text);
  void SetMatchCase(bool On);
  void SetWholeWord(bool On);
  // The "Buscar siguiente" button: true when a row was found (the dialog closes).
  bool fdFind();

private:
  QLineEdit* edit_;
  QCheckBox* wholeWord_;
  QCheckBox* matchCase_;
  QPushButton* findNext_;
};

}  // namespace vorl
