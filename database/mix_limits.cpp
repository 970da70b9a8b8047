#include "mix_limits.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "helpers.h"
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

// The smallest amount from 0 down for which `fits` holds (0 fits).
Currency SmallestFitting(const std::function<bool(Currency)>& fits) {
  // Wide: the distance from the smallest amount to 0 is no amount.
  Wide hi = 0, lo = std::numeric_limits<std::int64_t>::min();
  if (fits(Currency::FromRaw(static_cast<std::int64_t>(lo)))) return Currency::FromRaw(static_cast<std::int64_t>(lo));
  while (hi - lo > 1) {
    const Wide mid = hi - (hi - lo) / 2;
    (fits(Currency::FromRaw(static_cast<std::int64_t>(mid))) ? hi : lo) = mid;
  }
  return Currency::FromRaw(static_cast<std::int64_t>(hi));
}

Wide Magnitude(Currency v) { return v.Raw() < 0 ? -static_cast<Wide>(v.Raw()) : Wide{v.Raw()}; }

// What one mix accepts for the value of one of its items.
struct TAcceptance {
  std::string Doing;  // what was being done, naming the mix where several are checked
  std::string Item;
  std::function<bool(Currency)> Accepts;
};

// A mix accepts a value for item `k` with which it fits; `set` puts a value
// into a copy of the items. A mix that already cannot be recomputed (stored
// so by another tool) also accepts the item brought toward 0 from `old`:
// that never makes it worse, and it is how the user corrects it.
TAcceptance Acceptance(std::vector<TMixItem> items, std::size_t k, std::string Doing, const std::optional<Currency>& old,
                       std::function<void(TMixItem&, Currency)> set) {
  const bool fitted = mixmath::Fits(items);
  std::string item = items[k].Nombre;
  return {std::move(Doing), std::move(item),
          [items = std::move(items), k, fitted, old, set = std::move(set)](Currency v) mutable {
            set(items[k], v);
            if (mixmath::Fits(items)) return true;
            return !fitted && old && Magnitude(v) <= Magnitude(*old);
          }};
}

// Refuses `value` unless every mix accepts it. The refusal names the first
// mix that does not and the range every mix accepts, so that the value it
// names is accepted when typed back.
void RequireAccepted(const std::vector<TAcceptance>& mixes, Currency value, const char* What) {
  for (const TAcceptance& refusing : mixes) {
    if (refusing.Accepts(value)) continue;
    const std::function<bool(Currency)> all = [&](Currency v) {
      for (const TAcceptance& m : mixes)
        if (!m.Accepts(v)) return false;
      return true;
    };
    std::string text = refusing.Doing + ": " + What + " " + TypedAmount(value) + " de «" + refusing.Item +
                       "» dejaría la mezcla sin poder calcularse (un costo, la suma o el costo total no caben en "
                       "un importe).";
    const std::optional<Currency> largest = LargestFitting(all);
    if (!largest)
      text += " Corrija antes las cantidades o los precios de los otros insumos de la mezcla.";
    else if (value.Raw() < 0)
      text += " Los valores permitidos van de " + TypedAmount(SmallestFitting(all)) + " a " + TypedAmount(*largest) +
              ".";
    else
      text += " El mayor valor permitido es " + TypedAmount(*largest) + ".";
    throw TMixRangeError(text);
  }
}

void SetQuantity(TMixItem& item, Currency v) { item.Valor = v; }
void SetPrice(TMixItem& item, Currency v) { item.Precio = v; }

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

Currency ScaledQuantity(Currency Perc, Currency Total) { return Perc * (Total / Currency::FromInt(100)); }

}  // namespace mixmath

void CheckMixQuantity(std::vector<TMixItem> items, std::size_t k, Currency Valor, const std::string& Doing) {
  const std::optional<Currency> old = items[k].Valor;
  RequireAccepted({Acceptance(std::move(items), k, Doing, old, SetQuantity)}, Valor, "la cantidad");
}

void CheckMixPrice(std::vector<TMixItem> items, std::size_t k, Currency Precio, const std::string& Doing) {
  const std::optional<Currency> old = items[k].Precio;
  RequireAccepted({Acceptance(std::move(items), k, Doing, old, SetPrice)}, Precio, "el precio");
}

void CheckMixTick(std::vector<TMixItem> items, std::size_t k, const std::string& Doing) {
  items[k].Usar = true;
  if (mixmath::Fits(items)) return;
  const Currency valor = items[k].Valor.value_or(Currency());
  RequireAccepted({Acceptance(std::move(items), k, Doing, std::nullopt, SetQuantity)}, valor, "la cantidad");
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
  std::string text = Doing + ": el total " + TypedAmount(Total) +
                     " dejaría la mezcla sin poder calcularse (una cantidad, un costo, la suma o el costo total no "
                     "caben en un importe).";
  if (largest)
    text += " El mayor valor permitido es " + TypedAmount(*largest) + ".";
  else
    text += " Corrija antes las cantidades o los precios de los insumos de la mezcla.";
  throw TMixRangeError(text);
}

std::string NoQuantitiesText(const std::string& Doing, const std::string& Withheld) {
  return Doing + ": la mezcla no tiene cantidades (la suma de las cantidades de los insumos usados no es mayor que 0), "
                 "así que " + Withheld + ". Escriba las cantidades de sus insumos (Editar), agregue insumos con su "
                 "cantidad o marque en «Usar» los que la tienen.";
}

void CheckMixHasQuantities(const std::vector<TMixItem>& items) {
  // The shares are those of a sum above 0, as the recompute makes them. A
  // quantity that is no amount is not 0: the scale names it as it is.
  Wide suma = 0;
  for (const TMixItem& item : items) {
    if (!item.Usar) continue;
    if (!item.Valor) return;
    suma += item.Valor->Raw();
  }
  if (suma > 0) return;
  throw TMixRangeError(NoQuantitiesText("Llevar a un nuevo total", "no hay partes que llevar a un total"));
}

void CheckMixTotalKeepsItems(const std::vector<TMixItem>& items, const std::vector<std::optional<Currency>>& Perc,
                             Currency Total, const std::string& Doing) {
  std::vector<std::string> emptied;
  bool noShare = false;  // a share of 0: no total gives the item a quantity
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMixItem& item = items[i];
    if (!item.Usar || !item.Valor || item.Valor->Raw() == 0 || !Perc[i]) continue;
    if (mixmath::ScaledQuantity(*Perc[i], Total).Raw() != 0) continue;
    emptied.push_back("«" + item.Nombre + "» (cantidad " + TypedAmount(*item.Valor) + "; " + TypedAmount(*Perc[i]) + " %)");
    noShare = noShare || Perc[i]->Raw() == 0;
  }
  if (emptied.empty()) return;
  // A few named with their quantity and share, as the grid shows them; the
  // rest counted.
  constexpr std::size_t kNamed = 3;
  const bool one = emptied.size() == 1;
  const std::size_t shown = std::min(emptied.size(), kNamed);
  std::string named = emptied[0];
  for (std::size_t i = 1; i < shown; ++i)
    named += (i + 1 == shown && emptied.size() <= kNamed ? " y " : ", ") + emptied[i];
  if (emptied.size() > kNamed) {
    const std::size_t more = emptied.size() - kNamed;
    named += " y " + std::to_string(more) + (more == 1 ? " insumo más" : " insumos más");
  }
  const std::string them = one ? "ese insumo" : "esos insumos";
  const std::string remedy =
      noShare ? "Corrija antes las cantidades de la mezcla o elimine " + them + ": con un porcentaje de " +
                    TypedAmount(Currency()) + " % ningún total da cantidad."
              : "Escriba un total mayor, o corrija antes las cantidades de la mezcla o elimine " + them + ".";
  throw TMixRangeError(Doing + ": con un total de " + TypedAmount(Total) + (one ? " quedaría" : " quedarían") +
                       " sin cantidad " + named + ": su parte de ese total no llega a " + TypedAmount(Currency::FromRaw(1)) +
                       ". " + remedy);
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
  // Every mix together: the value named in a refusal is one all of them take.
  std::vector<TAcceptance> checks;
  for (const auto& [mix, name] : mixes) {
    std::vector<TMixItem> items = LeerItemsMezcla(dm, mix, Px);
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k].IdI != I) continue;
      const std::optional<Currency> old = items[k].Precio;
      checks.push_back(Acceptance(items, k, Doing + " (mezcla «" + name + "»)", old, SetPrice));
    }
  }
  RequireAccepted(checks, Precio, "el precio");
}

void CheckGroupPrice(TdmKFX& dm, std::int32_t G, std::int32_t OldPx, std::int32_t Px, const std::string& Doing) {
  if (Px == OldPx) return;
  struct TGroupMix {
    std::string Doing;
    std::vector<TMixItem> Items;  // at the new prices
  };
  std::vector<TGroupMix> mixes;
  {
    std::vector<std::pair<std::int32_t, std::string>> rows;
    {
      TKeptQuery read(dm, "SELECT Id, Nombre FROM Mezclas WHERE IdG = ? ORDER BY Id");
      read->Bind(1, G);
      while (read->Step()) rows.emplace_back(ops::ColumnId(*read, 0), read->ColumnOptText(1).value_or(std::string()));
    }
    std::vector<std::vector<TMixItem>> atNewPrices;
    bool allFit = true;
    for (const auto& row : rows) {
      atNewPrices.push_back(LeerItemsMezcla(dm, row.first, Px));
      allFit = allFit && mixmath::Fits(atNewPrices.back());
    }
    if (allFit) return;
    for (std::size_t m = 0; m < rows.size(); ++m) {
      // A mix the old prices could not recompute either is no worse for the change.
      if (!mixmath::Fits(LeerItemsMezcla(dm, rows[m].first, OldPx))) continue;
      mixes.push_back({Doing + " (mezcla «" + rows[m].second + "»)", std::move(atNewPrices[m])});
    }
  }
  for (const TGroupMix& refused : mixes) {
    const std::vector<TMixItem>& items = refused.Items;
    if (mixmath::Fits(items)) continue;
    // The ingredient named is one whose price alone breaks the mix, when
    // there is one: then the largest price it takes can be named.
    std::optional<std::size_t> k;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].Precio || !items[i].Valor) continue;
      std::vector<TMixItem> without = items;
      without[i].Precio.reset();
      const bool alone = mixmath::Fits(without);
      if (!k || alone) k = i;
      if (alone) break;
    }
    if (!k) throw TMixRangeError(refused.Doing + ": la mezcla no podría calcularse con los precios nuevos.");
    // The price named is the largest that every mix of the group holding
    // the ingredient takes, not only this one: typed back for the
    // ingredient, it lets the change through all of them. (A mix already
    // priced by Px takes the ingredient's present price, which is above it.)
    const std::int32_t ingredient = items[*k].IdI;
    std::vector<TAcceptance> checks;
    for (const TGroupMix& mix : mixes) {
      for (std::size_t i = 0; i < mix.Items.size(); ++i) {
        if (mix.Items[i].IdI != ingredient) continue;
        std::vector<TMixItem> without = mix.Items;
        without[i].Precio.reset();
        // A mix that another of its prices breaks is named on its own.
        if (&mix != &refused && !mixmath::Fits(without)) continue;
        TAcceptance check = Acceptance(std::move(without), i, mix.Doing, std::nullopt, SetPrice);
        if (&mix == &refused)
          checks.insert(checks.begin(), std::move(check));
        else
          checks.push_back(std::move(check));
      }
    }
    try {
      RequireAccepted(checks, *items[*k].Precio, "el precio");
    } catch (const TMixRangeError& e) {
      throw TMixRangeError(std::string(e.what()) +
                           " Elija otro ítem precio para el grupo, o corrija ese precio en la ventana de insumos.");
    }
  }
}

}  // namespace vorl
