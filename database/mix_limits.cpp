#include "mix_limits.h"

#include <functional>
#include <limits>

#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

using Wide = __int128;
using ops::DivHalfEven;
using ops::FitsAmount;

Wide ProductRaw(Currency a, Currency b) { return DivHalfEven(static_cast<Wide>(a.Raw()) * b.Raw(), Currency::Scale); }

// The largest amount from 0 up for which `fits` holds (it holds up to some
// point and not beyond); nothing when not even 0 fits.
std::optional<Currency> LargestFitting(const std::function<bool(Currency)>& fits) {
  if (!fits(Currency())) return std::nullopt;
  std::int64_t lo = 0, hi = std::numeric_limits<std::int64_t>::max();
  if (fits(Currency::FromRaw(hi))) return Currency::FromRaw(hi);
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    (fits(Currency::FromRaw(mid)) ? lo : hi) = mid;
  }
  return Currency::FromRaw(lo);
}

[[noreturn]] void Refuse(const std::string& Doing, const char* What, Currency Value, const std::string& Item,
                         const std::optional<Currency>& Largest) {
  std::string text = Doing + ": " + What + " " + Value.ToString() + " de «" + Item +
                     "» dejaría la mezcla sin poder calcularse (un costo, la suma o el costo total no caben en un "
                     "importe).";
  if (Largest)
    text += " El mayor valor permitido es " + Largest->ToString() + ".";
  else
    text += " Corrija antes las cantidades o los precios de los otros insumos de la mezcla.";
  throw TMixRangeError(text);
}

// Refuses `value` for item `k` unless the mix fits with it; `set` puts a
// value into a copy of the items.
// A mix that already cannot be recomputed (stored so by another tool) may
// still have the item brought toward 0: that never makes it worse, and it is
// how the user corrects it.
void CheckValue(std::vector<TMixItem>& items, std::size_t k, Currency value, const std::string& Doing,
                const char* What, const std::optional<Currency>& old,
                const std::function<void(TMixItem&, Currency)>& set) {
  const bool fitted = mixmath::Fits(items);
  const auto fitsWith = [&](Currency v) {
    set(items[k], v);
    return mixmath::Fits(items);
  };
  if (fitsWith(value)) return;
  const auto magnitude = [](Currency v) { return v.Raw() < 0 ? -static_cast<Wide>(v.Raw()) : Wide{v.Raw()}; };
  if (!fitted && old && magnitude(value) <= magnitude(*old)) return;
  const std::optional<Currency> largest = LargestFitting(fitsWith);
  Refuse(Doing, What, value, items[k].Nombre, largest);
}

}  // namespace

std::vector<TMixItem> LeerItemsMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px) {
  TKeptQuery read(dm,
                  "SELECT MI.IdI, I.Nombre, MI.Valor, MI.Usar = 1, V.Valor FROM MIns MI "
                  "LEFT JOIN Ins I ON I.Id = MI.IdI LEFT JOIN Vals V ON V.IdI = MI.IdI AND V.IdN = ? "
                  "WHERE MI.IdM = ? ORDER BY MI.IdI");
  read->BindAll(Px, M);
  std::vector<TMixItem> items;
  while (read->Step())
    items.push_back({ops::ColumnId(*read, 0), read->ColumnOptText(1).value_or(std::string()),
                     ops::AmountOrNothing(*read, 2), read->ColumnInt(3) != 0, ops::AmountOrNothing(*read, 4)});
  return items;
}

namespace mixmath {

std::optional<Currency> FromWide(__int128 raw) {
  if (!FitsAmount(raw)) return std::nullopt;
  return Currency::FromRaw(static_cast<std::int64_t>(raw));
}

std::optional<Currency> Product(Currency a, Currency b) { return FromWide(ProductRaw(a, b)); }

std::optional<Currency> Share(Currency quantity, Currency Suma) {
  // Quantity x 100 x 10 000 fits 128 bits whatever the amounts.
  return FromWide(DivHalfEven(static_cast<Wide>(quantity.Raw()) * 100 * Currency::Scale, Suma.Raw()));
}

bool Fits(const std::vector<TMixItem>& items) {
  Wide suma = 0, costo = 0;
  for (const TMixItem& item : items) {
    if (!item.Valor) continue;
    // Every row is costed, used or not; an item without a price has no cost.
    Wide cost = 0;
    if (item.Precio) {
      cost = ProductRaw(*item.Valor, *item.Precio);
      if (!FitsAmount(cost)) return false;
    }
    if (!item.Usar) continue;
    suma += item.Valor->Raw();
    costo += cost;
  }
  if (!FitsAmount(suma) || !FitsAmount(costo)) return false;
  if (suma <= 0) return true;
  const Currency total = Currency::FromRaw(static_cast<std::int64_t>(suma));
  for (const TMixItem& item : items)
    if (item.Usar && item.Valor && !Share(*item.Valor, total)) return false;
  return true;
}

}  // namespace mixmath

void CheckMixQuantity(std::vector<TMixItem> items, std::size_t k, Currency Valor, const std::string& Doing) {
  const std::optional<Currency> old = items[k].Valor;
  CheckValue(items, k, Valor, Doing, "la cantidad", old, [](TMixItem& item, Currency v) { item.Valor = v; });
}

void CheckMixPrice(std::vector<TMixItem> items, std::size_t k, Currency Precio, const std::string& Doing) {
  const std::optional<Currency> old = items[k].Precio;
  CheckValue(items, k, Precio, Doing, "el precio", old, [](TMixItem& item, Currency v) { item.Precio = v; });
}

void CheckMixTick(std::vector<TMixItem> items, std::size_t k, const std::string& Doing) {
  items[k].Usar = true;
  if (mixmath::Fits(items)) return;
  const Currency valor = items[k].Valor.value_or(Currency());
  CheckValue(items, k, valor, Doing, "la cantidad", std::nullopt, [](TMixItem& item, Currency v) { item.Valor = v; });
}

void CheckMixTotal(const std::vector<TMixItem>& items, const std::vector<std::optional<Currency>>& Perc, Currency Total,
                   const std::string& Doing) {
  const auto fitsWith = [&](Currency total) {
    const std::optional<Currency> perPercent = mixmath::Share(total, Currency::FromInt(100 * 100));
    if (!perPercent) return false;
    std::vector<TMixItem> scaled = items;
    for (std::size_t i = 0; i < scaled.size(); ++i) {
      if (!scaled[i].Usar) continue;
      scaled[i].Valor.reset();
      if (!Perc[i]) continue;
      scaled[i].Valor = mixmath::Product(*Perc[i], *perPercent);
      if (!scaled[i].Valor) return false;
    }
    return mixmath::Fits(scaled);
  };
  if (fitsWith(Total)) return;
  const std::optional<Currency> largest = LargestFitting(fitsWith);
  std::string text = Doing + ": el total " + Total.ToString() +
                     " dejaría la mezcla sin poder calcularse (una cantidad, un costo, la suma o el costo total no "
                     "caben en un importe).";
  if (largest)
    text += " El mayor valor permitido es " + largest->ToString() + ".";
  else
    text += " Corrija antes las cantidades o los precios de los insumos de la mezcla.";
  throw TMixRangeError(text);
}

void CheckMixQuantity(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      const std::string& Doing) {
  std::vector<TMixItem> items = LeerItemsMezcla(dm, M, Px);
  std::size_t k = 0;
  while (k < items.size() && items[k].IdI != I) ++k;
  if (k == items.size()) {
    // A new item: used, at its ingredient's price.
    TMixItem item{I, "", std::nullopt, true, std::nullopt};
    TKeptQuery read(dm,
                    "SELECT I.Nombre, (SELECT V.Valor FROM Vals V WHERE V.IdI = I.Id AND V.IdN = ?) "
                    "FROM Ins I WHERE I.Id = ?");
    read->BindAll(Px, I);
    if (read->Step()) {
      item.Nombre = read->ColumnOptText(0).value_or(std::string());
      item.Precio = ops::AmountOrNothing(*read, 1);
    }
    items.push_back(std::move(item));
  }
  CheckMixQuantity(std::move(items), k, Valor, Doing);
}

void CheckPriceInMixes(TdmKFX& dm, std::int32_t I, std::int32_t Px, Currency Precio, const std::string& Doing) {
  std::vector<std::pair<std::int32_t, std::string>> mixes;
  {
    TKeptQuery read(dm,
                    "SELECT DISTINCT Z.Id, Z.Nombre FROM Grupos G JOIN Mezclas Z ON Z.IdG = G.Id "
                    "JOIN MIns MI ON MI.IdM = Z.Id AND MI.IdI = ? WHERE G.Precio = ? ORDER BY Z.Id");
    read->BindAll(I, Px);
    while (read->Step()) mixes.emplace_back(ops::ColumnId(*read, 0), read->ColumnOptText(1).value_or(std::string()));
  }
  for (const auto& [mix, name] : mixes) {
    std::vector<TMixItem> items = LeerItemsMezcla(dm, mix, Px);
    for (std::size_t k = 0; k < items.size(); ++k)
      if (items[k].IdI == I) CheckMixPrice(items, k, Precio, Doing + " (mezcla «" + name + "»)");
  }
}

}  // namespace vorl
