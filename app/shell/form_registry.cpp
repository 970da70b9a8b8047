/*
 * Stores each window kind's class in one table that RegisterFormType fills and RegisteredFormTypes
 * hands out.
 */
#include "shell/form_registry.h"

#include <QMdiSubWindow>

namespace vorl {

std::array<QPointer<QWidget>, 7> OpenForms;

namespace {
// Made on first use, so registrations run from other files' static constants find it ready.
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

void StartMaximized(QWidget& Form, std::int64_t) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(Form.parentWidget())) sub->showMaximized();
}

}  // namespace vorl
