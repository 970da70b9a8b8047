#pragma once
// A manual mix as its window reads and edits it: the mix row (name, date and
// cost of the last report), the totals of its used items, their shares, the
// mix's rows of the content table DET, prices written from the window, pasted
// quantities and the mix saved as a new ingredient. Every call that writes
// more than one row is one transaction: a failure leaves the file as it was.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

class TdmKFX;

// The Mezclas row.
struct TMixRow {
  std::string Nombre;
  std::int32_t IdG = 0;
  std::optional<std::string> Fecha;  // "YYYY-MM-DD HH:MM:SS"; empty until the first report
  std::optional<Currency> Valor;     // the cost stamped by the last report
};
// Nothing when the mix does not exist.
std::optional<TMixRow> LeerMezcla(TdmKFX& dm, std::int32_t M);
// A blank name is refused; so is a mix that no longer exists.
void RenombrarMezcla(TdmKFX& dm, std::int32_t M, const std::string& Nombre);
// The date and cost the mix report shows.
void SellarMezcla(TdmKFX& dm, std::int32_t M, std::time_t When, Currency Costo);

// Total quantity and total cost of the used items (0 when there are none).
struct TMixTotals {
  Currency Suma;
  Currency Costo;
};
TMixTotals TotalesMezcla(TdmKFX& dm, std::int32_t M);
// Each used item's share in percent: quantity x 100 / Suma, halves to even.
// With Suma not above 0 the shares keep their values.
void PorcentajesMezcla(TdmKFX& dm, std::int32_t M, Currency Suma);
// Each DET row of mix M gets the mix's content of its nutrient.
void ContenidosMezcla(TdmKFX& dm, std::int32_t M);
// The DET rows of mix M go (its window closes).
void QuitarContenidosMezcla(TdmKFX& dm, std::int32_t M);

// The price of ingredient I (its value of price nutrient Px, added or
// changed) and the cost of its quantity Valor in mix M.
void PrecioItemMezcla(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      Currency Precio);

// One pasted line: an ingredient name and its quantity.
struct TMixPasteLine {
  std::string Nombre;
  Currency Valor;
};
// An item of the mix with that exact name gets the quantity (costed at its
// own price); another known ingredient becomes a new used item; unknown
// names are skipped. A name met twice is edited the second time.
struct TMixPasteResult {
  int Added = 0;    // new items
  int Changed = 0;  // items the mix already had
  int Unknown = 0;  // names no ingredient holds
};
TMixPasteResult PegarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px, const std::vector<TMixPasteLine>& Lines);

// A new ingredient Nombre whose values are the mix's contents (its DET rows)
// and whose price (nutrient Px) is the cost per unit of quantity, unless DET
// holds a row for Px or the total is not above 0. Returns its id.
std::int32_t GuardarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const std::string& Nombre, std::int32_t Px,
                                     const TMixTotals& Totals);

}  // namespace vorl
