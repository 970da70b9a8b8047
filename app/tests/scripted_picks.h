#pragma once
// A stand-in for the person at the pick dialogs, the restriction editor and
// the expression editor: answers come from queues (an empty queue cancels),
// and every question, with what it offered, is written to a log.
#include <QStringList>
#include <deque>
#include <optional>

#include "dialogs/pick_services.h"

namespace vorl::testing {

class TScriptedPicks : public TPickServices {
public:
  TScriptedPicks();  // installs itself until destroyed
  ~TScriptedPicks() override;

  TPickItems PickItems(const QString& Caption, const TPickItems& Items) override;
  std::int32_t PickFormula(const QString& Caption, const TPickItems& Groups, std::int32_t IdG,
                           const std::function<TPickItems(std::int32_t)>& FormulasOf) override;
  std::optional<TShortfallItem> PickShortfall(const QString& Caption,
                                              const std::vector<TShortfallItem>& Items) override;
  bool EditRestriction(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min,
                       std::optional<Currency>& Max, const TLimitOffers& Offers) override;
  QString EditExpression(const QString& Name, const QString& Unit, int Kind,
                         const std::vector<std::string>& Names) override;

  // Multi-pick: the names to tick (a name not offered is ignored).
  std::deque<std::optional<QStringList>> Ticks;
  // Pick-a-formula: the group to choose in the list (empty: stay on the
  // first one) and the formula to accept.
  struct TFormulaAnswer {
    QString Grupo;
    QString Formula;
  };
  std::deque<std::optional<TFormulaAnswer>> Formulas;
  // Shortfall: the ingredient to accept.
  std::deque<std::optional<QString>> Shortfalls;
  // Restriction editor: the texts typed into the minimum and maximum boxes,
  // checked as the dialog checks them; a refused pair shows its message
  // (on the UI services) and the next pair is typed.
  struct TTypedLimits {
    QString Min;
    QString Max;
  };
  std::deque<std::optional<TTypedLimits>> Limits;
  // Expression editor: the expression to accept.
  std::deque<std::optional<QString>> Expressions;

  // What was asked, one line each:
  //   "pick <caption>: <name>, <name>, ..."
  //   "formula <caption> [<group>]: <formula>, ..."
  //   "shortfall <caption>: <name>=<value>, ..."
  //   "edit ingredient|nutrient <name> [<min box>|<max box>] R <offer min>|<offer max>"
  //     (R and the offers only when something is offered)
  //   "expression <name> [<unit>] <kind>, <count> names"
  QStringList Log;

private:
  TPickServices* previous_;
};

}  // namespace vorl::testing
