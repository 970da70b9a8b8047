#include "widgets/name_limit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "widgets/qt_text.h"

namespace vorl {

namespace {

class TLimitedEditDelegate : public QStyledItemDelegate {
public:
  TLimitedEditDelegate(int MaxLength, QObject* Parent) : QStyledItemDelegate(Parent), max_(MaxLength) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setMaxLength(max_);
    return editor;
  }

private:
  int max_;
};

}  // namespace

qsizetype CharacterCount(QStringView Text) {
  qsizetype n = 0;
  for (QChar c : Text)
    if (!c.isLowSurrogate()) ++n;
  return n;
}

bool FitsName(const kfx::TNameLimit& Limit, QStringView Text) {
  return CharacterCount(Text) <= Limit.MaxLength;
}

QString CutName(const kfx::TNameLimit& Limit, const QString& Text) {
  qsizetype chars = 0;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    if (Text[i].isLowSurrogate()) continue;
    if (chars++ == Limit.MaxLength) return Text.left(i);
  }
  return Text;
}

QString NameTooLongText(const kfx::TNameLimit& Limit) {
  return U(Limit.What) + U(" puede tener a lo sumo %1 caracteres. Escriba uno más corto.").arg(Limit.MaxLength);
}

void LimitNameEdit(QLineEdit* Edit, const kfx::TNameLimit& Limit) {
  // The box counts UTF-16 halves: never more characters than the limit.
  Edit->setMaxLength(Limit.MaxLength);
}

void LimitColumnEdit(QAbstractItemView* View, int Column, const kfx::TNameLimit& Limit) {
  View->setItemDelegateForColumn(Column, new TLimitedEditDelegate(Limit.MaxLength, View));
}

}  // namespace vorl
