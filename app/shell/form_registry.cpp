#include "shell/form_registry.h"

namespace vorl {

std::array<QPointer<QWidget>, 7> OpenForms;

namespace {
TFormList& Registry() {
  static TFormList list;
  return list;
}
}  // namespace

bool RegisterFormType(int Kind, TFormClass Class) {
  if (Kind < 1 || Kind > 6) return false;
  Registry()[Kind] = std::move(Class);
  return true;
}

const TFormList& RegisteredFormTypes() { return Registry(); }

}  // namespace vorl
