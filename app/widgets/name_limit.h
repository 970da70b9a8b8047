#pragma once
// Names and units kept within the schema's limits (database/name_limits.h):
// edit boxes cannot take more, pastes test or cut, prompts refuse. Lengths
// are counted in characters, as the file counts them.
#include <QString>
#include <QStringView>

#include "name_limits.h"

class QAbstractItemView;
class QLineEdit;

namespace vorl {

// Characters of Text (a pair of UTF-16 halves counts once).
qsizetype CharacterCount(QStringView Text);
bool FitsName(const kfx::TNameLimit& Limit, QStringView Text);
// Text cut to the limit, never inside a character.
QString CutName(const kfx::TNameLimit& Limit, const QString& Text);
// Whether Text holds a character no name may hold: a control character or
// a format character (kfx::HasControlCharacter, kfx::HasFormatCharacter),
// all invisible or nearly so.
bool HasHiddenCharacter(const QString& Text);
// "El nombre del insumo puede tener a lo sumo 35 caracteres. ..."
QString NameTooLongText(const kfx::TNameLimit& Limit);

// An edit box that takes no more than the limit.
void LimitNameEdit(QLineEdit* Edit, const kfx::TNameLimit& Limit);
// The in-place editor of one grid column takes no more than the limit.
void LimitColumnEdit(QAbstractItemView* View, int Column, const kfx::TNameLimit& Limit);

}  // namespace vorl
