#include "widgets/name_limit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>

#include "widgets/qt_text.h"

namespace vorl {

namespace {

// Keeps a box's text within the limit counted in characters, as the file
// counts them. A box's own maximum counts UTF-16 halves: it would cut an
// emoji in two (stored as "?") and stop at half the limit in emoji. What is
// typed or pasted past the limit is cut where it went in, in whole
// characters, as a maximum length cuts it.
class TNameLengthValidator : public QValidator {
public:
  TNameLengthValidator(const kfx::TNameLimit& Limit, QObject* Parent) : QValidator(Parent), limit_(Limit) {}
  State validate(QString& Input, int& Pos) const override {
    qsizetype excess = CharacterCount(Input) - limit_.MaxLength;
    if (excess <= 0) return Acceptable;
    // The characters just before the cursor are the ones that went in.
    qsizetype end = std::clamp<qsizetype>(Pos, 0, Input.size());
    if (end < Input.size() && Input[end].isLowSurrogate()) ++end;
    qsizetype start = end;
    while (excess > 0 && start > 0) {
      --start;
      if (Input[start].isLowSurrogate() && start > 0 && Input[start - 1].isHighSurrogate()) --start;
      --excess;
    }
    Input.remove(start, end - start);
    Pos = static_cast<int>(start);
    // Text typed in the middle of a full box may still leave too much.
    if (excess > 0) Input = CutName(limit_, Input);
    Pos = std::min<int>(Pos, static_cast<int>(Input.size()));
    return Acceptable;
  }

private:
  kfx::TNameLimit limit_;
};

class TLimitedEditDelegate : public QStyledItemDelegate {
public:
  TLimitedEditDelegate(const kfx::TNameLimit& Limit, QObject* Parent) : QStyledItemDelegate(Parent), limit_(Limit) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) LimitNameEdit(edit, limit_);
    return editor;
  }

private:
  kfx::TNameLimit limit_;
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

bool HasHiddenCharacter(const QString& Text) {
  const std::string text = Text.toStdString();
  return kfx::HasControlCharacter(text) || kfx::HasFormatCharacter(text);
}

QString NameTooLongText(const kfx::TNameLimit& Limit) {
  return U(Limit.What) + U(" puede tener a lo sumo %1 caracteres. Escriba uno más corto.").arg(Limit.MaxLength);
}

void LimitNameEdit(QLineEdit* Edit, const kfx::TNameLimit& Limit) {
  Edit->setValidator(new TNameLengthValidator(Limit, Edit));
}

void LimitColumnEdit(QAbstractItemView* View, int Column, const kfx::TNameLimit& Limit) {
  View->setItemDelegateForColumn(Column, new TLimitedEditDelegate(Limit, View));
}

}  // namespace vorl
