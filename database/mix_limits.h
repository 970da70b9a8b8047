#pragma once
// The ranges a mix keeps so that it can always be recomputed and shown: every
// item's cost (quantity x price), the total quantity, the total cost and the
// shares fit an amount. The operations that write a mix's quantities, ticks
// or prices check the mix as it would be after the write, before writing; a
// refusal names the item, the value and the largest value allowed. The exact
// arithmetic of the recompute (costs and shares) lives here too.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"
#include "database_error.h"

namespace vorl {

class TdmKFX;

// A quantity, price or total that would leave a mix impossible to recompute.
class TMixRangeError : public db::DatabaseError {
public:
  using db::DatabaseError::DatabaseError;
};

// One row of a mix as the check sees it.
struct TMixItem {
  std::int32_t IdI = 0;
  std::string Nombre;
  std::optional<Currency> Valor;
  bool Usar = true;
  std::optional<Currency> Precio;  // the ingredient's value of the price nutrient
};

// Every row of mix M with the ingredient's price (nutrient Px; none when Px
// is 0 or the ingredient has no such value).
std::vector<TMixItem> LeerItemsMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px);

namespace mixmath {

// A raw sum (amount x 10 000) as an amount; nothing when no amount holds it.
std::optional<Currency> FromWide(__int128 raw);

// a x b rounded to four decimals, halves to even; nothing when no amount
// holds it.
std::optional<Currency> Product(Currency a, Currency b);
// Quantity x 100 / Suma (Suma above 0), halves to even; nothing when no
// amount holds it.
std::optional<Currency> Share(Currency quantity, Currency Suma);
// Whether the mix can be recomputed: every cost, both totals and every share
// fit an amount.
bool Fits(const std::vector<TMixItem>& items);
// A used item's quantity in a mix scaled to Total: its share Perc x (Total /
// 100), each step rounded half to even. CurrencyError when no amount holds it.
Currency ScaledQuantity(Currency Perc, Currency Total);

}  // namespace mixmath

// Refusals, each before anything is written. `Doing` says what the user was
// doing ("Agregar insumo", "Pegar, línea 3"). Each throws TMixRangeError,
// naming the largest value allowed (for a value below 0, the range allowed)
// with the user's decimal separator, so that it can be typed back.
// Item `k` at quantity Valor (and used when Usar).
void CheckMixQuantity(std::vector<TMixItem> items, std::size_t k, Currency Valor, const std::string& Doing);
// Item `k` at price Precio.
void CheckMixPrice(std::vector<TMixItem> items, std::size_t k, Currency Precio, const std::string& Doing);
// Item `k` ticked (used) again.
void CheckMixTick(std::vector<TMixItem> items, std::size_t k, const std::string& Doing);
// The used items scaled to Total from their shares Perc (one per item, as
// stored), quantity = Perc x (Total / 100).
void CheckMixTotal(const std::vector<TMixItem>& items, const std::vector<std::optional<Currency>>& Perc, Currency Total,
                   const std::string& Doing);
// The same scale, within range: a used item that has a quantity keeps one.
// One whose share of Total rounds to 0 would lose it without a word (a tiny
// item beside a huge one, or a total of 0); the refusal names it.
void CheckMixTotalKeepsItems(const std::vector<TMixItem>& items, const std::vector<std::optional<Currency>>& Perc,
                             Currency Total, const std::string& Doing);

// A mix whose used items hold no quantity has no total: its shares are
// those of an earlier total, and what is made of them would be figures of
// nothing. The refusal: `Doing` ("Reporte"), that the mix has no
// quantities, what is therefore `Withheld` ("no se hace el reporte") and
// how to give it quantities.
std::string NoQuantitiesText(const std::string& Doing, const std::string& Withheld);
// Scaling the used items to a new total needs their shares of a total above
// 0: refused (TMixRangeError) when the used items' quantities add up to
// no more than 0.
void CheckMixHasQuantities(const std::vector<TMixItem>& items);

// The same checks against the stored mix M priced by Px, for the
// operations that write one item.
void CheckMixQuantity(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      const std::string& Doing);
// A new price Precio for ingredient I in every mix whose group is priced by
// nutrient Px.
void CheckPriceInMixes(TdmKFX& dm, std::int32_t I, std::int32_t Px, Currency Precio, const std::string& Doing);
// Group G priced by nutrient Px instead of OldPx (0: none): each of its
// mixes at the new prices, refusing the first that could no longer be
// recomputed, naming an ingredient whose new price it cannot hold and the
// largest price of it that every mix of the group takes.
void CheckGroupPrice(TdmKFX& dm, std::int32_t G, std::int32_t OldPx, std::int32_t Px, const std::string& Doing);

}  // namespace vorl
