#pragma once
// The tool-bar and menu pictures of the groups and formula windows, drawn by
// our own code so they scale to any size and need no picture files.
#include <QIcon>

namespace vorl {

enum class TWindowIcon {
  Solve, Report, Chart, Pie, Batch, SaveIngredient, Mix, Save, Close, Edit, Price, Add, Delete,
  Factor, Find, Accept, Cancel, Limits, NewGroup, CopyGroup, Open, New, Copy, SelectAll,
  DeselectAll, Formula, Nutrient, Ingredient
};

QIcon WindowIconOf(TWindowIcon Icon);

}  // namespace vorl
