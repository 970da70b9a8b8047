// The window tests run on Qt's offscreen platform: no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

#include "helpers.h"
#include "shell/lavender_style.h"
#include "shell/qt_ui_services.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test starts a program of the desktop: unless a test names its own,
  // the opener of files and addresses is one that opens nothing.
  if (qEnvironmentVariableIsEmpty(vorl::kOpenerVariable)) qputenv(vorl::kOpenerVariable, "false");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  vorl::ApplyLavenderStyle(app);
  vorl::LoadProgramVersion();
  return RUN_ALL_TESTS();
}
