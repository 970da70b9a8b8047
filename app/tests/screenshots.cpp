/*
 * Saves grabbed pictures of widgets into the folder named by VORL_SCREENSHOT_DIR. Before each grab
 * it runs the action updates, posted events and a short wait. A null picture or a failed save
 * records a fatal failure naming the file and returns.
 */
#include "screenshots.h"

#include <QDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "scripted_ui.h"
#include "shell/action_updater.h"

namespace vorl::testing {

QString ScreenshotFolder() {
  const QString folder = qEnvironmentVariable("VORL_SCREENSHOT_DIR");
  if (!folder.isEmpty()) QDir().mkpath(folder);
  return folder;
}

void SettleForScreenshot() {
  TActionUpdater::Instance().UpdateAll();
  ProcessEvents();
  // The wait gives the window system time to paint, and the second round runs what that painting
  // posted.
  QTest::qWait(200);
  ProcessEvents();
}

void SaveScreenshot(const QImage& Picture, const QString& Name) {
  ASSERT_FALSE(Picture.isNull()) << Name.toStdString();
  ASSERT_TRUE(Picture.save(QDir(ScreenshotFolder()).filePath(Name))) << Name.toStdString();
}

void SaveScreenshot(QWidget& Widget, const QString& Name) {
  SettleForScreenshot();
  SaveScreenshot(Widget.grab().toImage(), Name);
}

}  // namespace vorl::testing
