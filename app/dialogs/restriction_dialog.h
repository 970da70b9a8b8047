#pragma once
// The restriction editor's dialog (TfEdtR): the bold name, the minimum and
// maximum boxes with their "0", "=", "R" and "L" / "100" buttons. Made once
// at program start and used for every edit; the "R" buttons show only for
// an offer above 0, which lasts one call.
#include <QDialog>

#include "dialogs/restriction_editor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vorl {

class TfEdtR : public QDialog {
  Q_OBJECT
public:
  explicit TfEdtR(QWidget* Parent = nullptr);

  bool Edit(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min, std::optional<Currency>& Max,
            const TLimitOffers& Offers);

  QLabel* lblNombre;
  QLineEdit* edtMin;
  QLineEdit* edtMax;
  QToolButton* sbCero;
  QToolButton* sbIMin;
  QToolButton* sbMin;
  QToolButton* sbMax;
  QToolButton* sbIMax;
  QToolButton* sbMx;
  QPushButton* bbOk;
  QPushButton* BitBtn2;

public slots:
  void accept() override;

private:
  TLimitKind kind_ = TLimitKind::Ingredient;
  TLimitOffers offers_;
  TLimitsReading read_;
};

}  // namespace vorl
