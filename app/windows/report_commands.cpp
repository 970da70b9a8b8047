#include "windows/report_commands.h"

#include <QLocale>
#include <QUrl>

#include "cn_from_sol.h"
#include "formula_queries.h"
#include "helpers.h"
#include "mix_abs.h"
#include "mix_af.h"
#include "save_and_show.h"
#include "solution_report.h"
#include "shell/ui_services.h"

namespace vorl {

namespace {

// Opens a saved report the way the application opens any file.
class TUiReportOpener : public reports::FileOpener {
public:
  void Open(const std::string& path) override {
    Ui().OpenUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
};

// Qt's pattern letters without the parts the reports do not know (time
// zone, AM/PM marker).
std::string Pattern(QString p) {
  for (const char* drop : {"t", "AP", "ap", "A", "a"}) p.remove(QString::fromLatin1(drop));
  return p.simplified().toStdString();
}

}  // namespace

reports::TReportFormat UserReportFormat() {
  const QLocale locale;
  reports::TReportFormat fmt;
  fmt.DecimalSeparator = std::string(1, FormatSettings.DecimalSeparator);
  const QString group = locale.groupSeparator();
  fmt.ThousandSeparator = group.toStdString();
  if (fmt.ThousandSeparator == fmt.DecimalSeparator)
    fmt.ThousandSeparator.assign(1, fmt.DecimalSeparator == "." ? ',' : '.');
  const std::string date = Pattern(locale.dateFormat(QLocale::ShortFormat));
  const std::string time = Pattern(locale.timeFormat(QLocale::LongFormat));
  if (!date.empty()) fmt.ShortDateFormat = date;
  if (!time.empty()) fmt.LongTimeFormat = time;
  return fmt;
}

void PrepareReports() {
  reports::SetReportFormat(UserReportFormat());
  if (!reports::CurrentFileOpener()) reports::SetFileOpener(std::make_shared<TUiReportOpener>());
}

void PrintSolutionInGridOrder(TMixABS& Mix, std::int32_t InsOrder) {
  TFormulaQueries q(Mix.Module(), Mix.Queries().WorkingId(), Mix.Queries().PriceNutrient());
  q.SetOrder(InsOrder, Mix.Queries().NutrientOrder());
  PrintSolucionXLS(Mix, q);
}

}  // namespace vorl
