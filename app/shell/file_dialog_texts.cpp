/*
 * Replaces the kind and date columns of Qt's file dialog with Spanish texts through a proxy over
 * the dialog's file model. UseSpanishFileTexts forces the non-native dialog, because only that
 * dialog uses a proxy model. FileKindText names folders and Vorl databases itself; for other files
 * it uses the desktop's description under a Spanish locale, or a fallback built from the suffix.
 */
#include "shell/file_dialog_texts.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "widgets/stored_date_text.h"

namespace vorl {

namespace {

// The columns of the dialog's file model: 0 name, 1 size, 2 kind, 3 date.
constexpr int kKindColumn = 2;
// Column 3 shows the modification date, formatted by DateTimeText.
constexpr int kDateColumn = 3;

class TSpanishFileColumns : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& Index, int Role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files && Role == Qt::DisplayRole && Index.isValid()) {
      const QModelIndex source = mapToSource(Index);
      if (Index.column() == kKindColumn) {
        const QFileInfo info = files->fileInfo(source);
        // The model keeps the desktop's description: no second look-up.
        if (!info.isDir() && !IsDatabase(info) && SpanishLocale()) return QIdentityProxyModel::data(Index, Role);
        return FileKindText(info);
      }
      if (Index.column() == kDateColumn) return DateTimeText(files->lastModified(source));
    }
    return QIdentityProxyModel::data(Index, Role);
  }

  static bool IsDatabase(const QFileInfo& Info) {
    return Info.suffix().compare(QStringLiteral("kfx"), Qt::CaseInsensitive) == 0;
  }
  static bool SpanishLocale() { return QLocale().language() == QLocale::Spanish; }
};

}  // namespace

QString FileKindText(const QFileInfo& Info) {
  if (Info.isDir()) return QStringLiteral("Carpeta");
  if (TSpanishFileColumns::IsDatabase(Info)) return QStringLiteral("Base de datos Vorl");
  if (TSpanishFileColumns::SpanishLocale()) {
    const QString described = QFileIconProvider().type(Info);
    if (!described.isEmpty()) return described;
  }
  const QString suffix = Info.suffix();
  // For example, "informe.pdf" gives "Archivo PDF", and a file with no suffix gives "Archivo".
  return suffix.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + suffix.toUpper();
}

void UseSpanishFileTexts(QFileDialog& Dialog) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // The proxy is parented to the dialog, so it is deleted along with the dialog.
  Dialog.setProxyModel(new TSpanishFileColumns(&Dialog));
}

}  // namespace vorl
