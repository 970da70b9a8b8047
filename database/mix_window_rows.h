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
#include <utility>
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

// Total quantity and total cost of the used items (0 when there are none).
// A mix stored by another tool or an older version may hold rows the
// recompute cannot compute: nothing throws, the totals read 0 with their
// flag off and Problema says what could not be computed and why.
struct TMixTotals {
  Currency Suma;
  Currency Costo;
  std::string Problema;
  bool SumaOk = true;
  bool CostoOk = true;
};
// With Px (the group's price nutrient) above 0, a used item with a quantity
// and a price but no cost is named as a cost that could not be computed.
TMixTotals TotalesMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px = 0);
// The date and cost the mix report shows: the totals of the mix priced by
// Px, computed here, with the cost stamped on the mix row. A mix whose sum,
// cost or contents (its DET rows) cannot be computed, or whose used items
// hold no quantity, is refused with the reason, and nothing is written: a
// report of it would show figures that are not the mix's.
TMixTotals SellarMezcla(TdmKFX& dm, std::int32_t M, std::time_t When, std::int32_t Px);
// Before the contribution report of mix M (priced by Px), its contents
// computed again. Refused with the reason when its sum or a content cannot
// be computed, or when its used items hold no quantity. The report shows no
// cost, so a cost that cannot be computed does not stop it.
void ComprobarAporteMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px);
// Each used item's share in percent: quantity x 100 / Suma, halves to even.
// With Suma not above 0 the shares keep their values; with no Suma (it could
// not be computed) they become empty. Returns what could not be computed.
std::string PorcentajesMezcla(TdmKFX& dm, std::int32_t M, std::optional<Currency> Suma);
// Each DET row of mix M gets the mix's content of its nutrient: the sum of
// value x share over the used items, divided by 100, rounded once. A
// content no amount holds is left empty and named in the text returned.
std::string ContenidosMezcla(TdmKFX& dm, std::int32_t M);
// The DET rows of mix M go (its window closes).
void QuitarContenidosMezcla(TdmKFX& dm, std::int32_t M);

// The price of ingredient I (its value of price nutrient Px, added or
// changed) and the cost of its quantity Valor in mix M.
void PrecioItemMezcla(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      Currency Precio);

// Items added from the picker: each ingredient with its quantity, used and
// costed at its price (nutrient Px), in one transaction.
void AgregarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px,
                     const std::vector<std::pair<std::int32_t, Currency>>& Items);
// The used items scaled to Total from their shares, then every item costed
// at today's price (nutrient Px), in one transaction.
void LlevarMezclaATotal(TdmKFX& dm, std::int32_t M, std::int32_t Px, Currency Total);

// One pasted line: an ingredient name and its quantity.
struct TMixPasteLine {
  std::string Nombre;
  Currency Valor;
  int Line = 0;
};
// An item of the mix with that exact name gets the quantity (costed at its
// own price); another known ingredient becomes a new used item; unknown
// names are skipped. A name met twice is edited the second time. Line is
// the line's number in the pasted text, for a refusal.
struct TMixPasteResult {
  int Added = 0;    // new items
  int Changed = 0;  // items the mix already had
  int Unknown = 0;  // names no ingredient holds
};
TMixPasteResult PegarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px, const std::vector<TMixPasteLine>& Lines);

// A new ingredient Nombre whose values are the mix's contents (its DET rows)
// and whose price (nutrient Px) is the cost per unit of quantity, unless DET
// holds a row for Px. Totals are the mix's as its window shows them. Returns
// its id.
std::int32_t GuardarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const std::string& Nombre, std::int32_t Px,
                                     const TMixTotals& Totals);
// What GuardarMezclaComoInsumo refuses, before anything is asked or written:
// a mix whose sum or cost cannot be computed, whose used items hold no
// quantity (its contents and cost per unit would be figures of nothing), or
// with a content that could not be computed.
void ComprobarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const TMixTotals& Totals);

}  // namespace vorl
