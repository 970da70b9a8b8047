#include "windows/report_commands.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <vector>

#include "cn_from_sol.h"
#include "formula_queries.h"
#include "helpers.h"
#include "mix_abs.h"
#include "mix_af.h"
#include "save_and_show.h"
#include "solution_report.h"
#include "shell/ui_services.h"
#include "widgets/stored_date_text.h"

namespace vorl {

namespace {

constexpr const char* kReportNotOpened =
    "No se encontró un programa para abrir el reporte.\n"
    "El libro quedó guardado en:\n%1\n"
    "Ábralo con su programa de hojas de cálculo.";
// The same news when the opener fails later, for the status bar.
constexpr const char* kReportNotOpenedNote = "No se pudo abrir el reporte; el libro quedó guardado en %1";

// Opens a saved report the way the application opens any file; where the
// desktop cannot, the user learns where the workbook is.
class TUiReportOpener : public reports::FileOpener {
public:
  void Open(const std::string& path) override {
    const QString file = QString::fromStdString(path);
    if (!Ui().OpenUrl(QUrl::fromLocalFile(file), QString::fromUtf8(kReportNotOpenedNote).arg(file)))
      ShowWarning(QString::fromUtf8(kReportNotOpened).arg(file));
  }
};

// One piece of a Qt date or time pattern: a run of one pattern letter, or
// other text (quoted text keeps its quotes).
struct TPatternPiece {
  QString text;
  QChar letter;  // null for other text
};

// Only ASCII letters are pattern letters; others (時, г) are text.
bool IsPatternLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<TPatternPiece> SplitPattern(const QString& p) {
  std::vector<TPatternPiece> pieces;
  for (int i = 0; i < p.size();) {
    const QChar c = p[i];
    int end = i + 1;
    if (c == '\'') {
      end = p.indexOf('\'', i + 1);
      end = end < 0 ? p.size() : end + 1;
      pieces.push_back({p.mid(i, end - i), QChar()});
    } else if (IsPatternLetter(c)) {
      while (end < p.size() && p[end] == c) ++end;
      pieces.push_back({p.mid(i, end - i), c});
    } else {
      while (end < p.size() && !IsPatternLetter(p[end]) && p[end] != '\'') ++end;
      pieces.push_back({p.mid(i, end - i), QChar()});
    }
    i = end;
  }
  return pieces;
}

// The locale's short date for the reports: its day, month and year fields
// with what stands between them.
std::string DatePattern(const QString& localeFormat) {
  QString out;
  for (const TPatternPiece& piece : SplitPattern(localeFormat))
    if (piece.letter.isNull() || QStringLiteral("dMy").contains(piece.letter)) out += piece.text;
  return out.trimmed().toStdString();
}

// A 24-hour time in the locale's way: its long time with the hour on the
// 24-hour clock, without clock marks (AM/PM) and time zones, and without the
// brackets that held them.
std::string TimePattern(const QString& localeFormat) {
  QString out;
  for (const TPatternPiece& piece : SplitPattern(localeFormat)) {
    if (piece.letter == 'h') out += QString(piece.text.size(), 'H');
    else if (!QStringLiteral("aApPt").contains(piece.letter)) out += piece.text;  // AP, ap, a, A, t
  }
  static const QRegularExpression emptyBrackets(R"(\(\s*\)|\[\s*\])");
  out.remove(emptyBrackets);
  out = out.simplified();
  return out.contains('H') ? out.toStdString() : "HH:mm:ss";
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
  // Dates as the grids show them: the locale's order, Spanish month names.
  const QLocale conventions = DateConventions();
  const std::string date = DatePattern(conventions.dateFormat(QLocale::ShortFormat));
  if (!date.empty()) fmt.ShortDateFormat = date;
  fmt.LongTimeFormat = TimePattern(conventions.timeFormat(QLocale::LongFormat));
  const QLocale words = DateWords();
  for (int m = 1; m <= 12; ++m) {
    fmt.ShortMonthNames[m - 1] = words.monthName(m, QLocale::ShortFormat).toStdString();
    fmt.LongMonthNames[m - 1] = words.monthName(m, QLocale::LongFormat).toStdString();
  }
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
