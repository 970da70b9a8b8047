#pragma once
// The whole program on the sample poultry database: main window shown, the
// groups window opened by the database's own messages, scripted answers.
#include <QMdiSubWindow>
#include <string>

#include "app_fixture.h"
#include "windows/formula_window.h"
#include "windows/groups_window.h"
#include "windows/mix_window.h"
#include "poultry_database.h"

namespace vorl::testing {

class TWindowsFixture : public TAppFixture {
protected:
  // ReadOnly: the file is made, closed and opened again read-only.
  explicit TWindowsFixture(bool ReadOnly = false);

  TfGrupo* Groups() const;
  // Opens stored formula `F` from the groups window, as "&Ver fórmula" does.
  TfForAF* OpenFormula(std::int32_t F);
  // Opens mix `M` from the groups window, as "&Editar mezcla" does.
  TfMMAF* OpenMix(std::int32_t M);
  // The newest formula window.
  TfForAF* NewestFormula() const;
  QMdiSubWindow* SubOf(QWidget* Form) const;
  void Activate(QWidget* Form);
  // Runs "&Formular" the way a person does: F9 in the window.
  void PressF9(TfFor& Form);
  // The value of one column of a stored formula (NULL as empty).
  std::optional<std::int64_t> FormulaValue(std::int32_t F, const std::string& Column);
  std::string FormulaName(std::int32_t F);
  std::int64_t Count(const std::string& Sql);

  fixtures::TPoultryIds ids;
  std::string path;
};

}  // namespace vorl::testing
