#pragma once
// Pictures of windows and dialogs on a real (virtual) display, saved into
// the test artefacts. The tests that take them run only when
// VORL_SCREENSHOT_DIR names the folder (the virtual-display test sets it).
#include <QImage>
#include <QString>

class QWidget;

namespace vorl::testing {

// The folder, made when missing; empty when no pictures are wanted.
QString ScreenshotFolder();
// Lets the display catch up before a picture: the actions' enabling rules,
// posted events, and a moment for the window system to paint.
void SettleForScreenshot();
// Saves Picture into the folder as Name.
void SaveScreenshot(const QImage& Picture, const QString& Name);
// Settles, then saves what Widget shows.
void SaveScreenshot(QWidget& Widget, const QString& Name);

}  // namespace vorl::testing
