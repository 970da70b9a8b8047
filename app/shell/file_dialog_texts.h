#pragma once
// Qt's own file dialog in the program's language. Qt's Spanish translation
// leaves the kind of a folder in English, and the kind of a file and the
// date it was changed follow the locale's language, English under C.
#include <QFileInfo>
#include <QString>

class QFileDialog;

namespace vorl {

// The dialog's own widgets (never the desktop's, whose texts follow the
// locale), with the kind and date columns below.
void UseSpanishFileTexts(QFileDialog& Dialog);

// What the "Tipo" column says of a file: "Carpeta", "Base de datos Vorl",
// the desktop's description under a Spanish locale, else "Archivo" and the
// file's extension.
QString FileKindText(const QFileInfo& Info);

}  // namespace vorl
