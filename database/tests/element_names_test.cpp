// The names the expression editor offers for look-ups, by kind of element.
#include <gtest/gtest.h>

#include "element_names.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

using ElementNamesTest = SampleKfxTest;

TEST_F(ElementNamesTest, EachKindListsItsOwnNamesInNameOrder) {
  // Accents and letter case sort with the program's name collation, and a
  // quote in a name is read as it is.
  dm.NuevoNutriente("ácido linoleico", "%", 0);
  dm.NuevoNutriente("Precio mayorista", "$", 1);
  dm.NuevoInsumo("Harina de O'Neill");
  dm.NuevoInsumo("aceite de palma");
  struct Case {
    TElementKind kind;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {TElementKind::Nutrient, {"ácido linoleico", "Fibra", "Grasa", "Proteína"}},
      {TElementKind::Price, {"Precio", "Precio mayorista"}},
      {TElementKind::Ingredient, {"aceite de palma", "Harina de O'Neill", "Maíz", "Soya", "Trigo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(ElementNames(dm, c.kind), c.names);
  }
}

}  // namespace
}  // namespace vorl::dbtest
