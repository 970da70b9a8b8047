/*
 * Answers the pick, shortfall, restriction and expression dialogs from queues in place of a
 * person. The constructor installs the object as the pick services and the destructor puts back
 * the ones it replaced, so nested instances must be destroyed in reverse order. Each method logs
 * the question with what it offers, then takes the next answer; an empty queue or a nullopt entry
 * gives that method's cancel result.
 */
#include "scripted_picks.h"

#include "dialogs/restriction_editor.h"
#include "shell/ui_services.h"
#include "widgets/amount_text.h"

namespace vorl::testing {

namespace {

// The next answer; an empty queue cancels.
template <class T>
std::optional<T> Take(std::deque<std::optional<T>>& Queue) {
  // An empty queue and a nullopt front both cancel, and a nullopt is consumed so the next call
  // gets the following answer.
  if (Queue.empty() || !Queue.front()) {
    if (!Queue.empty()) Queue.pop_front();
    return std::nullopt;
  }
  T a = *Queue.front();
  Queue.pop_front();
  return a;
}

QString Names(const TPickItems& Items) {
  QStringList names;
  for (const TPickItem& i : Items) names << i.Nombre;
  return names.join(", ");
}

}  // namespace

TScriptedPicks::TScriptedPicks() : previous_(SetPickServices(this)) {}
TScriptedPicks::~TScriptedPicks() { SetPickServices(previous_); }

TPickItems TScriptedPicks::PickItems(const QString& Caption, const TPickItems& Items) {
  Log << "pick " + Caption + ": " + Names(Items);
  const auto answer = Take(Ticks);
  TPickItems ticked;
  if (!answer) return ticked;
  // Ticked items keep the order of Items, not of the answer, and a name listed twice in Items is
  // returned twice.
  for (const TPickItem& i : Items)
    if (answer->contains(i.Nombre)) ticked.push_back(i);
  return ticked;
}

std::int32_t TScriptedPicks::PickFormula(const QString& Caption, const TPickItems& Groups, std::int32_t IdG,
                                         const std::function<TPickItems(std::int32_t)>& FormulasOf) {
  std::int32_t group = IdG;
  QString groupName;
  for (const TPickItem& g : Groups)
    if (g.Id == IdG) groupName = g.Nombre;
  Log << "formula " + Caption + " [" + groupName + "]: " + Names(FormulasOf(group));
  const auto answer = Take(Formulas);
  if (!answer) return -1;
  // An answer naming a group switches to it; a name not in Groups leaves group at -1, and
  // FormulasOf(-1) is then searched.
  if (!answer->Grupo.isEmpty()) {
    group = -1;
    for (const TPickItem& g : Groups)
      if (g.Nombre == answer->Grupo) group = g.Id;
  }
  for (const TPickItem& f : FormulasOf(group))
    if (f.Nombre == answer->Formula) return f.Id;
  return -1;
}

std::optional<TShortfallItem> TScriptedPicks::PickShortfall(const QString& Caption,
                                                            const std::vector<TShortfallItem>& Items) {
  QStringList offered;
  for (const TShortfallItem& i : Items) offered << i.Nombre + "=" + AmountText(i.Valor);
  Log << "shortfall " + Caption + ": " + offered.join(", ");
  const auto answer = Take(Shortfalls);
  if (answer)
    for (const TShortfallItem& i : Items)
      if (i.Nombre == *answer) return i;
  return std::nullopt;
}

bool TScriptedPicks::EditRestriction(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min,
                                     std::optional<Currency>& Max, const TLimitOffers& Offers) {
  const TLimitTexts shown = LimitBoxTexts(Kind, Min, Max);
  QString line = QString(Kind == TLimitKind::Ingredient ? "edit ingredient " : "edit nutrient ") + Nombre +
                 " [" + shown.Min + "|" + shown.Max + "]";
  // An offer counts as made when either raw value is above zero; both at zero leave out the R
  // part.
  if (Offers.LimMin.Raw() > 0 || Offers.LimMax.Raw() > 0)
    line += " R " + PlainAmountText(Offers.LimMin) + "|" + PlainAmountText(Offers.LimMax);
  Log << line;
  for (;;) {
    const auto typed = Take(Limits);
    if (!typed) return false;
    // A refused pair shows its warning and the loop takes the next pair, so a queue holding only
    // refused pairs ends cancelled.
    const TLimitsReading read = ReadRestrictionLimits(Kind, typed->Min, typed->Max);
    if (!read.Ok) {
      ShowWarning(read.Message);
      continue;
    }
    Min = read.Min;
    Max = read.Max;
    return true;
  }
}

QString TScriptedPicks::EditExpression(const QString& Name, const QString& Unit, int Kind,
                                       const std::vector<std::string>& Names) {
  Log << QString("expression %1 [%2] %3, %4 names").arg(Name, Unit).arg(Kind).arg(Names.size());
  return Take(Expressions).value_or(QString());
}

}  // namespace vorl::testing
