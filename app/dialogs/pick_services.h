#pragma once
// What the windows ask through the pick dialogs, the restriction editor and
// the expression editor. The program installs the real dialogs
// (TQtPickServices); tests install a scripted stand-in. The windows call the
// picker functions (pickers.h), EditRestriccion / EditRestriccionN
// (restriction_editor.h) and EditFormula (edit_formula.h), which read what
// to offer from the database module and come here to ask the person.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

// An item offered or chosen: an ingredient, nutrient, group or formula.
struct TPickItem {
  std::int32_t Id = 0;
  QString Nombre;
  friend bool operator==(const TPickItem&, const TPickItem&) = default;
};
using TPickItems = std::vector<TPickItem>;

// An ingredient offered for a nutrient shortfall, with its value of the
// nutrient.
struct TShortfallItem {
  std::int32_t Id = 0;
  QString Nombre;
  Currency Valor;
  friend bool operator==(const TShortfallItem&, const TShortfallItem&) = default;
};

enum class TLimitKind { Ingredient, Nutrient };

// Values the restriction editor offers on its "R" buttons: the solver's
// result for a limit it did not meet. 0 offers nothing.
struct TLimitOffers {
  Currency LimMin;
  Currency LimMax;
};

class TPickServices {
public:
  virtual ~TPickServices() = default;
  // Ticking list (Items is never empty): the ticked items in list order;
  // empty when nothing was ticked or the dialog was cancelled.
  virtual TPickItems PickItems(const QString& Caption, const TPickItems& Items) = 0;
  // One formula of a group, starting on group IdG (which has formulas);
  // FormulasOf lists a group's formulas. The chosen id, or -1.
  virtual std::int32_t PickFormula(const QString& Caption, const TPickItems& Groups, std::int32_t IdG,
                                   const std::function<TPickItems(std::int32_t)>& FormulasOf) = 0;
  // One of Items (never empty), or nothing when cancelled.
  virtual std::optional<TShortfallItem> PickShortfall(const QString& Caption,
                                                      const std::vector<TShortfallItem>& Items) = 0;
  // Edits the limits of one restriction; true with Min and Max set when
  // accepted, false (both unchanged) when cancelled. A limit given empty
  // (stored as no amount) starts as an empty box.
  virtual bool EditRestriction(TLimitKind Kind, const QString& Nombre, std::optional<Currency>& Min,
                               std::optional<Currency>& Max, const TLimitOffers& Offers) = 0;
  // An expression for element Name (Unit, kind as EditFormula takes them),
  // with Names to look up: the text accepted, unchecked; empty when cancelled.
  virtual QString EditExpression(const QString& Name, const QString& Unit, int Kind,
                                 const std::vector<std::string>& Names) = 0;
};

// The installed services; throws when none is installed.
TPickServices& Picks();
// Installs Services (not owned; nullptr uninstalls) and returns the one it
// replaces.
TPickServices* SetPickServices(TPickServices* Services);

}  // namespace vorl
