#pragma once
// The real pick dialogs, restriction editor and expression editor. The
// restriction editor and the shortfall dialog are made with this object, at
// program start, and live as long as the window that owns them; every pick
// dialog on its first use, one for each caption, kept the same way; the
// expression editor for each use.
#include <QPointer>
#include <map>

#include "dialogs/pick_services.h"

class QWidget;

namespace vorl {

class TfAddRec;
class TfEdtR;
class TfrmAddGIns;
class TfrmAddR;

class TQtPickServices : public TPickServices {
public:
  // Owner: the main window. Installs itself until destroyed, when the
  // services it replaced come back.
  explicit TQtPickServices(QWidget* Owner);
  ~TQtPickServices() override;

  TPickItems PickItems(const QString& Caption, const TPickItems& Items) override;
  std::int32_t PickFormula(const QString& Caption, const TPickItems& Groups, std::int32_t IdG,
                           const std::function<TPickItems(std::int32_t)>& FormulasOf) override;
  std::optional<TShortfallItem> PickShortfall(const QString& Caption,
                                              const std::vector<TShortfallItem>& Items) override;
  bool EditRestriction(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min,
                       std::optional<Currency>& Max, const TLimitOffers& Offers) override;
  QString EditExpression(const QString& Name, const QString& Unit, int Kind,
                         const std::vector<std::string>& Names) override;

  // The dialogs, once made (tests drive them).
  TfEdtR* fEdtR();
  TfAddRec* fAddRec();
  TfrmAddGIns* MultiPick(const QString& Caption);
  TfrmAddR* FormulaPick(const QString& Caption);

private:
  TPickServices* previous_ = nullptr;
  QPointer<QWidget> owner_;
  QPointer<TfEdtR> edtR_;
  QPointer<TfAddRec> addRec_;
  std::map<QString, QPointer<TfrmAddGIns>> multi_;
  std::map<QString, QPointer<TfrmAddR>> formula_;
};

}  // namespace vorl
