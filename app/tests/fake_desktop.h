#pragma once
// A desktop of the test's own in a temporary folder: the user's and the
// system's applications and associations, as the XDG variables name them
// while it lives. The system's MIME database stays in reach, so files are
// still known by their kind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "environment_variable.h"

namespace vorl::testing {

class TFakeDesktop {
public:
  TFakeDesktop() {
    const QString mime = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime", QStandardPaths::LocateDirectory);
    QDir(root_.path()).mkpath("system");
    if (!mime.isEmpty()) QFile::link(mime, Path("system/mime"));
    Set("XDG_DATA_HOME", "home");
    Set("XDG_DATA_DIRS", "system");
    Set("XDG_CONFIG_HOME", "config");
    Set("XDG_CONFIG_DIRS", "sysconfig");
    env_.push_back(std::make_unique<TEnvironmentVariable>("XDG_CURRENT_DESKTOP", std::nullopt));
  }

  // The full path of `Relative` in the desktop: "home/applications/x.desktop"
  // (the user's), "system/applications/...", "config/mimeapps.list" ...
  QString Path(const QString& Relative) const { return root_.filePath(Relative); }

  // Writes `Text` into `Relative`, executable when asked.
  void Write(const QString& Relative, const QString& Text, bool Executable = false) const {
    const QString path = Path(Relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(Text.toUtf8());
    file.close();
    if (Executable) file.setPermissions(file.permissions() | QFile::ExeOwner);
  }

  // An application entry that runs `true` for files of `Types` (";"-ended),
  // then `More` lines, which win over the ones before.
  static QString Entry(const QString& Types, const QString& More = QString()) {
    return "[Desktop Entry]\nType=Application\nName=Hoja\nExec=true %f\nMimeType=" + Types + "\n" + More;
  }

private:
  void Set(const char* Variable, const QString& Relative) {
    env_.push_back(std::make_unique<TEnvironmentVariable>(Variable, Path(Relative).toLocal8Bit()));
  }

  QTemporaryDir root_;
  std::vector<std::unique_ptr<TEnvironmentVariable>> env_;
};

}  // namespace vorl::testing
