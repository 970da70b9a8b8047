#pragma once
// The one reader of pasted text: lines end at CR, LF or CR LF; empty lines
// are skipped; fields are split at TAB only (blanks belong to the field, an
// ending TAB gives an empty last field); a field that begins with a double
// quote is quoted text, in which "" stands for one quote and a TAB is part
// of the field. Lines are read one at a time, so a huge clipboard is never
// held twice in memory.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vorl {

class TClipboardReader {
public:
  explicit TClipboardReader(QString Text);
  // The text now on the system clipboard.
  static TClipboardReader FromClipboard();

  // The next line that is not empty, split into fields; false at the end.
  bool NextLine(QStringList& Fields);
  // Number (from 1) of the line last read, empty lines counted.
  qsizetype LineNumber() const { return lineNumber_; }

private:
  QString text_;
  qsizetype pos_ = 0;
  qsizetype lineNumber_ = 0;
};

// The fields of one line.
QStringList SplitClipboardLine(QStringView Line);

}  // namespace vorl
