/*
 * Lists element names for the expression editor: ingredient names from Ins, or names from Nut
 * filtered by type IdT, ordered by the ES collation with Id breaking ties.
 */
#include "element_names.h"

#include "tdm_kfx.h"

namespace vorl {

std::vector<std::string> ElementNames(TdmKFX& dm, TElementKind Kind) {
  db::Statement q = Kind == TElementKind::Ingredient
                        ? dm.NewQuery("SELECT Nombre FROM Ins ORDER BY Nombre COLLATE ES, Id")
                        : dm.NewQuery("SELECT Nombre FROM Nut WHERE IdT = ? ORDER BY Nombre COLLATE ES, Id");
  if (Kind != TElementKind::Ingredient) q.Bind(1, Kind == TElementKind::Price ? 1 : 0);
  std::vector<std::string> names;
  while (q.Step()) names.push_back(q.ColumnText(0));
  return names;
}

}  // namespace vorl
