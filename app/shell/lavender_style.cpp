/*
 * Sets the application's style and palette, and installs Qt's Spanish translator from the first of
 * two folders that holds it.
 */
#include "shell/lavender_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace vorl {

bool ApplyLavenderStyle(QApplication& App) {
  // The factory returns null when Fusion is not available, and the application then keeps its
  // current style.
  QStyle* fusion = QStyleFactory::create("Fusion");
  if (!fusion) return false;
  App.setStyle(fusion);

  const QColor face(0xe6, 0xe2, 0xf3);
  const QColor light(0xf6, 0xf4, 0xfc);
  const QColor mid(0xb8, 0xaf, 0xe0);
  const QColor dark(0x4b, 0x3f, 0x8c);
  // Built from face, so every role not set below gets shades derived from it; the roles set below
  // replace those.
  QPalette p(face);
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, light);
  p.setColor(QPalette::Highlight, QColor(0x6a, 0x5a, 0xcd));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, light);
  p.setColor(QPalette::ToolTipText, Qt::black);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Light, light);
  p.setColor(QPalette::Midlight, light);
  p.setColor(QPalette::Mid, mid);
  p.setColor(QPalette::Dark, dark);
  p.setColor(QPalette::Link, dark);
  // One grey for disabled text in all three text roles.
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x86, 0x99));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8a, 0x86, 0x99));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x86, 0x99));
  App.setPalette(p);
  return true;
}

bool LoadSpanishTranslations(QApplication& App) {
  auto* qtbase = new QTranslator(&App);
  const QStringList dirs = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                            QString::fromUtf8(VORL_QT_TRANSLATIONS_DIR)};
  // Qt's own translations folder first, then the folder the macro names.
  for (const QString& dir : dirs)
    if (qtbase->load(QLocale(QLocale::Spanish), "qtbase", "_", dir)) {
      App.installTranslator(qtbase);
      return true;
    }
  // No folder held the file, so the translator is deleted instead of installed.
  delete qtbase;
  return false;
}

}  // namespace vorl
