// The reader of every paste: line breaks of any kind, empty lines skipped,
// fields at TAB only, quoted fields.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "scripted_ui.h"
#include "widgets/clipboard_reader.h"

namespace vorl::testing {
namespace {

// Every line the reader gives, fields joined by '|'.
QStringList ReadAll(const QString& text) {
  // Each line becomes its fields joined by '|', then '#' and the field count.
  TClipboardReader reader(text);
  QStringList lines, fields;
  while (reader.NextLine(fields)) lines << fields.join('|') + "#" + QString::number(fields.size());
  return lines;
}

// One table row: a case name, the raw text, and the lines ReadAll should give.
struct ClipCase {
  const char* name;
  const char* text;
  QStringList lines;  // "field|field#count"
};

TEST(ClipboardReader, SplitsLinesAndFields) {
  // The cases cover the line-break styles, empty lines, edge TABs and quoting; "LF CR" counts as
  // two breaks, and the empty line between them is skipped.
  const ClipCase cases[] = {
      {"empty", "", {}},
      {"only breaks", "\r\n\n\r\r\n", {}},
      {"CR LF", "a\tb\r\nc\td\r\n", {"a|b#2", "c|d#2"}},
      {"lone LF", "a\nb", {"a#1", "b#1"}},
      {"lone CR", "a\rb\r", {"a#1", "b#1"}},
      {"LF CR is two breaks", "a\n\rb", {"a#1", "b#1"}},
      {"empty lines between", "a\r\n\r\n\r\nb\n\nc", {"a#1", "b#1", "c#1"}},
      {"blank first line", "\r\nInsumo\tR. Mínima", {"Insumo|R. Mínima#2"}},
      {"blanks belong to fields", " a \t b", {" a | b#2"}},
      {"a line of blanks is a line", "   ", {"   #1"}},
      {"commas and semicolons are text", "a,b;c\t1,5", {"a,b;c|1,5#2"}},
      {"ending TAB", "Maíz\t", {"Maíz|#2"}},
      {"two ending TABs", "a\t\t", {"a||#3"}},
      {"lone TAB", "\t", {"|#2"}},
      {"inner empty field", "a\t\tc", {"a||c#3"}},
      {"header line as copied", "Insumo\tR. Mínima\tR. Máxima\t\r\nMaíz\t10.0000\t60.0000\t\r\n",
       {"Insumo|R. Mínima|R. Máxima|#4", "Maíz|10.0000|60.0000|#4"}},
      {"quoted field", "\"Harina, 44%\"\t5", {"Harina, 44%|5#2"}},
      {"doubled quote", "\"Soya \"\"especial\"\"\"\t5", {"Soya \"especial\"|5#2"}},
      {"TAB inside quotes", "\"a\tb\"\tc", {"a\tb|c#2"}},
      {"text after the closing quote", "\"ab\"cd\te", {"abcd|e#2"}},
      {"unclosed quote", "\"abc\td", {"abc\td#1"}},
      {"quote inside a field", "5\" tubo\t1", {"5\" tubo|1#2"}},
      {"empty quoted field", "\"\"\tx", {"|x#2"}},
      {"quoted last field", "a\t\"b\"", {"a|b#2"}},
  };
  for (const ClipCase& c : cases) {
    // The trace names the failing case in the report.
    SCOPED_TRACE(c.name);
    // The texts hold accented letters, so they are read as UTF-8.
    EXPECT_EQ(ReadAll(QString::fromUtf8(c.text)), c.lines);
  }
}

TEST(ClipboardReader, CountsLinesEmptyOnesToo) {
  // The lines are 1 "a", 2 empty (skipped), 3 "b" and 4 "c"; LineNumber counts the skipped one.
  TClipboardReader reader("a\r\n\r\nb\rc");
  QStringList fields;
  ASSERT_TRUE(reader.NextLine(fields));
  EXPECT_EQ(reader.LineNumber(), 1);
  ASSERT_TRUE(reader.NextLine(fields));
  EXPECT_EQ(fields, QStringList{"b"});
  EXPECT_EQ(reader.LineNumber(), 3);
  ASSERT_TRUE(reader.NextLine(fields));
  EXPECT_EQ(reader.LineNumber(), 4);
  EXPECT_FALSE(reader.NextLine(fields));
  // A second call after the end still gives false.
  EXPECT_FALSE(reader.NextLine(fields));
}

TEST(ClipboardReader, ReadsTheSystemClipboard) {
  // The comma in "12,5" is text, not a field break.
  QGuiApplication::clipboard()->setText("Sorgo\t12,5\r\n");
  // The clipboard change is let through the event loop before it is read.
  ProcessEvents();
  TClipboardReader reader = TClipboardReader::FromClipboard();
  QStringList fields;
  ASSERT_TRUE(reader.NextLine(fields));
  EXPECT_EQ(fields, (QStringList{"Sorgo", "12,5"}));
  EXPECT_FALSE(reader.NextLine(fields));
}

}  // namespace
}  // namespace vorl::testing
