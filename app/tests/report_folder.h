#pragma once
// The reports of window tests go to a folder of the test's own: the system's
// temporary folder (TMPDIR) names it while the test runs. The program opens
// each report through the scripted services, which log it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorl::testing {

class TReportFolder {
public:
  // Makes the folder; TMPDIR names it until the end of the scope.
  explicit TReportFolder(QString Path);
  // TMPDIR as it was, unset when it was not set.
  ~TReportFolder();
  TReportFolder(const TReportFolder&) = delete;
  TReportFolder& operator=(const TReportFolder&) = delete;

  // The workbooks in the folder, by name.
  QStringList Workbooks() const;

private:
  QString path_;
  std::optional<QByteArray> saved_;
};

// The files the program asked the system to open, from a scripted log.
QStringList OpenedFiles(const QStringList& Log);
// Whether python3 can import xlrd to read the workbooks back.
bool HaveXlrd();

}  // namespace vorl::testing
