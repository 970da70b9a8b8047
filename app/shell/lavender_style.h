#pragma once
// The program's look: Qt's Fusion style with a lavender palette, and Qt's
// own Spanish texts for the standard buttons and dialogs.
class QApplication;

namespace vorl {

// False when the style could not be applied; the default look stays.
bool ApplyLavenderStyle(QApplication& App);
// Loads Qt's Spanish translations; false when they are not installed.
bool LoadSpanishTranslations(QApplication& App);

}  // namespace vorl
