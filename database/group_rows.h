#pragma once
// The rows of the groups table as the groups window edits them (new, edit,
// delete), and the name of a formula's working copy as its window edits it.
// Each call is one transaction: a failure leaves the file as it was.
#include <cstdint>
#include <optional>
#include <string>

namespace vorl {

class TdmKFX;

// A new group with every ingredient and nutrient as a ticked member of its
// catalogues; returns its id. Precio: the group's price nutrient, or none;
// an id that is not a nutrient of the price type is refused (also by
// EditarGrupo).
std::int32_t InsertarGrupo(TdmKFX& dm, const std::string& Nombre, std::optional<std::int32_t> Precio);
// Changes the name and price nutrient of group Id.
void EditarGrupo(TdmKFX& dm, std::int32_t Id, const std::string& Nombre,
                 std::optional<std::int32_t> Precio);
// Deletes group Id with its formulas, mixes and catalogues.
void EliminarGrupo(TdmKFX& dm, std::int32_t Id);

// The group stored formula F belongs to; nothing when F no longer exists.
std::optional<std::int32_t> GrupoDeFormula(TdmKFX& dm, std::int32_t F);

// Renames working copy T (a TF row).
void RenombrarFormulaTemporal(TdmKFX& dm, std::int32_t T, const std::string& Nombre);

}  // namespace vorl
