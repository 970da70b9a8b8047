/*
 * Points TMPDIR at a test's report folder for the object's lifetime and puts the earlier value
 * back afterwards. It also reads back the folder's workbooks, the files named in a scripted open
 * log, and whether python3 can import xlrd.
 */
#include "report_folder.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

namespace vorl::testing {

TReportFolder::TReportFolder(QString Path) : path_(std::move(Path)) {
  if (qEnvironmentVariableIsSet("TMPDIR")) saved_ = qgetenv("TMPDIR");
  QDir().mkpath(path_);
  qputenv("TMPDIR", path_.toUtf8());
}

TReportFolder::~TReportFolder() {
  if (saved_) qputenv("TMPDIR", *saved_);
  else qunsetenv("TMPDIR");
}

QStringList TReportFolder::Workbooks() const { return QDir(path_).entryList({"*.xls"}, QDir::Files, QDir::Name); }

QStringList OpenedFiles(const QStringList& Log) {
  QStringList files;
  for (const QString& line : Log)
    if (line.startsWith("open file://")) files << QUrl(line.mid(5)).toLocalFile();
  return files;
}

bool HaveXlrd() { return QProcess::execute("/usr/bin/python3", {"-c", "import xlrd"}) == 0; }

}  // namespace vorl::testing
