#include "shell/desktop_programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace vorl {

namespace {

// Every key = value line of an INI-like desktop file, with its group.
void ForEachKey(const QString& Path, const std::function<void(const QString&, const QString&, const QString&)>& Fn) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QString group;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals > 0) Fn(group, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
  }
}

QStringList ListValue(const QString& Value) { return Value.split(';', Qt::SkipEmptyParts); }

// The program of an Exec line: its first word, in double quotes or not.
QString ExecProgram(const QString& Exec) {
  if (!Exec.startsWith('"')) return Exec.section(' ', 0, 0, QString::SectionSkipEmpty);
  QString program;
  for (qsizetype i = 1; i < Exec.size(); ++i) {
    if (Exec[i] == '\\' && i + 1 < Exec.size()) program += Exec[++i];
    else if (Exec[i] == '"') break;
    else program += Exec[i];
  }
  return program;
}

// A program named by its path, or found on PATH, that can be run.
bool OnPath(const QString& Program) {
  return !Program.isEmpty() && !QStandardPaths::findExecutable(Program).isEmpty();
}

// An application entry of the desktop, as far as the question needs it.
struct TDesktopEntry {
  bool application = true;
  bool hidden = false;
  QString exec;
  QString tryExec;
  QStringList types;

  bool Runnable() const {
    return application && !hidden && OnPath(ExecProgram(exec)) && (tryExec.isEmpty() || OnPath(tryExec));
  }
};

TDesktopEntry ReadEntry(const QString& Path) {
  TDesktopEntry entry;
  ForEachKey(Path, [&](const QString& group, const QString& key, const QString& value) {
    if (group != QLatin1String("Desktop Entry")) return;
    if (key == QLatin1String("Type")) entry.application = value == QLatin1String("Application");
    else if (key == QLatin1String("Hidden")) entry.hidden = value == QLatin1String("true");
    else if (key == QLatin1String("Exec")) entry.exec = value;
    else if (key == QLatin1String("TryExec")) entry.tryExec = value;
    else if (key == QLatin1String("MimeType")) entry.types = ListValue(value);
  });
  return entry;
}

}  // namespace

bool DesktopHasProgramFor(const QString& File) {
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(File);
  QStringList types = mime.aliases();
  types.prepend(mime.name());
  const auto forType = [&](const QString& key) { return types.contains(key); };

  // The user's folder first, then the system's, as the XDG variables say.
  const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  const QStringList configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);

  // The applications that the associations name for the type, and those
  // they take from it; desktop-specific lists first, as the opener reads them.
  QStringList listFolders = configDirs;
  for (const QString& d : dataDirs) listFolders << d + "/applications";
  QStringList desktops;
  for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts))
    desktops << d.toLower() + '-';
  desktops << QString();
  QStringList named;
  QSet<QString> removed;
  for (const QString& folder : listFolders) {
    QStringList lists;
    for (const QString& prefix : desktops) lists << folder + '/' + prefix + "mimeapps.list";
    lists << folder + "/defaults.list";
    for (const QString& list : lists)
      ForEachKey(list, [&](const QString& group, const QString& key, const QString& value) {
        if (!forType(key)) return;
        if (group == QLatin1String("Default Applications") || group == QLatin1String("Added Associations"))
          named << ListValue(value);
        else if (group == QLatin1String("Removed Associations"))
          for (const QString& id : ListValue(value)) removed.insert(id);
      });
  }

  // Every installed entry, the first of each name winning (the user's over
  // the system's); a name in a sub-folder joins its parts with '-'.
  QSet<QString> seen;
  for (const QString& data : dataDirs) {
    const QString root = data + "/applications";
    QDirIterator it(root, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString id = QDir(root).relativeFilePath(path).replace('/', '-');
      if (seen.contains(id)) continue;
      seen.insert(id);
      const bool isNamed = named.contains(id);
      if (!isNamed && removed.contains(id)) continue;
      const TDesktopEntry entry = ReadEntry(path);
      if (!isNamed && std::none_of(entry.types.begin(), entry.types.end(), forType)) continue;
      if (entry.Runnable()) return true;
    }
  }
  return false;
}

}  // namespace vorl
