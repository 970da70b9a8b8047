#include "widgets/amount_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "helpers.h"

namespace vorl {

namespace {

constexpr const char* kFilterName = "amountKeys";

// The keypad's decimal key, with no modifier but the keypad's own (and
// Shift, which some layouts need for it).
bool IsKeypadDecimal(const QKeyEvent& e) {
  if (!(e.modifiers() & Qt::KeypadModifier)) return false;
  if (e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
  return e.key() == Qt::Key_Period || e.key() == Qt::Key_Comma;
}

class TAmountKeys : public QObject {
public:
  explicit TAmountKeys(QLineEdit* Edit) : QObject(Edit), edit_(Edit) {
    setObjectName(kFilterName);
    Edit->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched != edit_ || Event->type() != QEvent::KeyPress || edit_->isReadOnly()) return false;
    if (!IsKeypadDecimal(*static_cast<QKeyEvent*>(Event))) return false;
    // Typed as the separator itself: it replaces a selection and is undone
    // like any typed character.
    edit_->insert(QString(QChar(FormatSettings.DecimalSeparator)));
    return true;
  }

private:
  QLineEdit* edit_;
};

}  // namespace

void UseAmountKeys(QLineEdit* Edit) {
  if (Edit && !Edit->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly)) new TAmountKeys(Edit);
}

}  // namespace vorl
