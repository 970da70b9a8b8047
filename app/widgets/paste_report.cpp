/*
 * Collects the parts of a paste report, each a kind, a line count and the text that follows the
 * count. Text joins the parts into one message, and Show displays it in a box. The parts keep the
 * order in which they were added.
 */
#include "widgets/paste_report.h"

#include "shell/ui_services.h"
#include "widgets/qt_text.h"

namespace vorl {

void TPasteReport::Taken(int Lines, const char* One, const char* Many) {
  // The singular text is used only for exactly 1, so a count of 0 takes the plural.
  parts_.push_back({TKind::Taken, Lines, U(Lines == 1 ? One : Many)});
}

void TPasteReport::Kept(int Lines, const char* One, const char* Many) {
  parts_.push_back({TKind::Kept, Lines, U(Lines == 1 ? One : Many)});
}

void TPasteReport::Refused(int Lines, const QString& Why) {
  parts_.push_back({TKind::Refused, Lines, (Lines == 1 ? U("se omitió porque ") : U("se omitieron porque ")) + Why});
}

int TPasteReport::Lines() const {
  int n = 0;
  for (const TPart& p : parts_) n += p.Lines;
  return n;
}

QString TPasteReport::Text() const {
  int taken = 0, refused = 0;
  for (const TPart& p : parts_) {
    if (p.Kind == TKind::Taken) taken += p.Lines;
    if (p.Kind == TKind::Refused) refused += p.Lines;
  }
  const int lines = Lines();
  // When every line was taken there is no message, and a paste of no lines (0 taken of 0) counts
  // as that case too.
  if (taken == lines) return {};
  QString text = lines == 1 ? U("Se leyó 1 línea del portapapeles:")
                            : U("Se leyeron %1 líneas del portapapeles:").arg(lines);
  if (taken == 0) text += U("\n• No se tomó ninguna.");
  // A part of zero lines adds no bullet. For example, 1 kept and 2 refused give the header for 3
  // lines, two bullets and the hint to correct the refused lines.
  for (const TPart& p : parts_)
    if (p.Lines > 0) text += U("\n• %1 %2.").arg(p.Lines).arg(p.Text);
  if (refused > 0) text += U("\nCorrija las líneas omitidas y vuelva a pegarlas.");
  return text;
}

void TPasteReport::Show() const {
  const QString text = Text();
  if (text.isEmpty()) return;
  bool refused = false;
  // A refused part of zero lines does not turn the box into a warning.
  for (const TPart& p : parts_) refused = refused || (p.Kind == TKind::Refused && p.Lines > 0);
  Ui().MessageDlg(text, refused ? TMsgDlgType::Warning : TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

}  // namespace vorl
