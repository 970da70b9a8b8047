#pragma once
// Nutrient content of a solved formula over the whole nutrient list of the
// formula's group: the solution report prints it and "Guardar como insumo"
// stores it as the values of a new ingredient.
#include <cstdint>
#include <string>
#include <vector>

#include "contenido.h"
#include "mix_items.h"

namespace vorl {

class TdmKFX;

class TCNFromSol : public TAporte {
public:
  // InsC: the solved ingredients (not owned); Grupo: whose nutrient list is
  // used. Reads the list at once: Xs is the number of listed nutrients that
  // exist, Ys the number of ingredients in the solution.
  TCNFromSol(TdmKFX& dm, const TInsCol& InsC, std::int32_t Grupo);

  void CargarDatos() override;
  // Whether item Item (from 0) of the collection is in the solution.
  virtual bool IsSelected(std::int32_t Item) const;

  std::int32_t iGrupo;
  const TInsCol* IC;

private:
  struct Listed {
    std::int32_t Id;
    std::string Nombre;
    std::string Unidad;
  };
  TdmKFX* dm_;
  std::vector<Listed> list_;
};

}  // namespace vorl
