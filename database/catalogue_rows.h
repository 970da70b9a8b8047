#pragma once
// The rows of the nutrient and ingredient catalogues as their windows edit
// them (change, delete), the values those windows write many at a time
// (pastes, calculations), and what a window must know before deleting an
// item. Each write is one transaction: a failure leaves the file as it was.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

class TdmKFX;

// One value of the content matrix: nutrient N in ingredient I.
struct TValueWrite {
  std::int32_t I = 0;
  std::int32_t N = 0;
  Currency Valor;
  friend bool operator==(const TValueWrite&, const TValueWrite&) = default;
};

// Adds each value, or changes it where the pair already has one, all in one
// transaction: a paste or a calculation is written whole or not at all.
void AddorChgValores(TdmKFX& dm, std::span<const TValueWrite> Values);

// Changes name, unit and type of nutrient Id. A nutrient that prices a group
// is refused another type, and refused deletion, naming the group.
void EditarNutriente(TdmKFX& dm, std::int32_t Id, const std::string& Nombre, const std::string& Unidad,
                     std::int32_t Tipo);
// Changes the name of ingredient Id.
void EditarInsumo(TdmKFX& dm, std::int32_t Id, const std::string& Nombre);
// What a new ingredient named Nombre would meet because an ingredient holds
// that name, or one that reads like it ("Ya existe un insumo llamado ...");
// empty when the name is free. For a prompt that asks again at once.
std::string NewIngredientNameTaken(TdmKFX& dm, const std::string& Nombre);
// Deletes the item with its values, group memberships, stored limits and
// (ingredients) mix rows.
void EliminarNutriente(TdmKFX& dm, std::int32_t Id);
void EliminarInsumo(TdmKFX& dm, std::int32_t Id);

// The names of nutrient N and ingredient I, for a message about N's value
// in I; a name is empty where the item is gone.
struct TValueNames {
  std::string Nutriente;
  std::string Insumo;
};
TValueNames NombresDeValor(TdmKFX& dm, std::int32_t I, std::int32_t N);

// Every ingredient's id; the ids of the nutrients of type Tipo. By id.
std::vector<std::int32_t> IdsInsumos(TdmKFX& dm);
std::vector<std::int32_t> IdsNutrientes(TdmKFX& dm, std::int32_t Tipo);

// Names of the groups whose prices nutrient N holds, by name.
std::vector<std::string> GruposConPrecio(TdmKFX& dm, std::int32_t N);
// Working copies (TF ids) that hold a limit of ingredient I or nutrient N.
std::vector<std::int32_t> CopiasConInsumo(TdmKFX& dm, std::int32_t I);
std::vector<std::int32_t> CopiasConNutriente(TdmKFX& dm, std::int32_t N);
// Mixes that hold ingredient I among their items, and mixes whose content
// rows (the table DET of their open windows) show nutrient N.
std::vector<std::int32_t> MezclasConInsumo(TdmKFX& dm, std::int32_t I);
std::vector<std::int32_t> MezclasConNutriente(TdmKFX& dm, std::int32_t N);

}  // namespace vorl
