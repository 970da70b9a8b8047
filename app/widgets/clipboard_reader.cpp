#include "widgets/clipboard_reader.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vorl {

TClipboardReader::TClipboardReader(QString Text) : text_(std::move(Text)) {}

TClipboardReader TClipboardReader::FromClipboard() {
  return TClipboardReader(QGuiApplication::clipboard()->text());
}

bool TClipboardReader::NextLine(QStringList& Fields) {
  const qsizetype n = text_.size();
  const QChar* data = text_.constData();
  while (pos_ < n) {
    qsizetype end = pos_;
    while (end < n && data[end] != u'\r' && data[end] != u'\n') ++end;
    const QStringView line(data + pos_, end - pos_);
    // CR LF is one break; a lone CR or LF is one too.
    pos_ = end;
    if (pos_ < n && data[pos_++] == u'\r' && pos_ < n && data[pos_] == u'\n') ++pos_;
    ++lineNumber_;
    if (line.isEmpty()) continue;
    Fields = SplitClipboardLine(line);
    return true;
  }
  return false;
}

QStringList SplitClipboardLine(QStringView Line) {
  QStringList fields;
  const qsizetype n = Line.size();
  qsizetype i = 0;
  for (;;) {
    QString field;
    if (i < n && Line[i] == u'"') {
      // Quoted text up to the closing quote; what follows it up to the TAB
      // stays with the field.
      for (++i; i < n; ++i) {
        if (Line[i] != u'"') {
          field += Line[i];
        } else if (i + 1 < n && Line[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      const qsizetype tab = Line.indexOf(u'\t', i);
      const qsizetype stop = tab < 0 ? n : tab;
      field += Line.mid(i, stop - i);
      i = stop;
    } else {
      const qsizetype tab = Line.indexOf(u'\t', i);
      const qsizetype stop = tab < 0 ? n : tab;
      field = Line.mid(i, stop - i).toString();
      i = stop;
    }
    fields << field;
    if (i >= n) break;
    ++i;  // the TAB
    if (i == n) {
      fields << QString();
      break;
    }
  }
  return fields;
}

}  // namespace vorl
