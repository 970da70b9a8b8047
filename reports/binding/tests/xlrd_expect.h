/*
 * Collects claims about single cells of a saved workbook as a JSON array, one object per claim,
 * each tagged with the sheet current when it was added. Text, Number, Empty, Fill, Font and Format
 * return the object, so claims chain; Sheet changes the sheet only for claims added after it.
 * Check, called once all claims are in, writes the array beside the workbook, runs the Python
 * checker over both and fails the test when it exits non-zero.
 */
#pragma once
// Expectations about the cells of a saved workbook, worked out by a test from
// the database, and checked by xlrd (check_reports.py expect).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorl::reports::testing {

class XlrdExpectations {
public:
  explicit XlrdExpectations(std::string sheet) : sheet_(std::move(sheet)) {}
  void Sheet(std::string sheet) { sheet_ = std::move(sheet); }

  XlrdExpectations& Text(const std::string& cell, const std::string& text) { return Add(cell, "\"text\": " + Quote(text)); }
  XlrdExpectations& Number(const std::string& cell, double value, double tol = 1e-9) {
    std::ostringstream o;
    // Seventeen digits let the checker read back the same double.
    o.precision(17);
    o << "\"number\": " << value << ", \"tol\": " << tol;
    return Add(cell, o.str());
  }
  XlrdExpectations& Empty(const std::string& cell) { return Add(cell, "\"empty\": true"); }
  // "red", "yellow", "mid blue", ... or "body" (the fill of number cells).
  XlrdExpectations& Fill(const std::string& cell, const std::string& colour) { return Add(cell, "\"fill\": " + Quote(colour)); }
  // "red" or "default".
  XlrdExpectations& Font(const std::string& cell, const std::string& colour) { return Add(cell, "\"font\": " + Quote(colour)); }
  XlrdExpectations& Format(const std::string& cell, const std::string& format) { return Add(cell, "\"format\": " + Quote(format)); }
  std::size_t Count() const { return count_; }

  // Writes the list beside the workbook and runs the checker on both.
  void Check(const std::filesystem::path& xls) const {
    // The list is named after the workbook's stem and removed after the run.
    const std::filesystem::path json = xls.parent_path() / (xls.stem().string() + ".expect.json");
    {
      std::ofstream out(json);
      out << "[" << items_.str() << "\n]\n";
    }
    const std::filesystem::path script = VORL_REPORT_CHECKER;
    const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // Paths are single-quoted for the shell; stderr is merged so the checker's messages appear in
    // the failure output.
    const std::string cmd = python + " '" + script.string() + "' expect '" + xls.string() + "' '" + json.string() + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    // A failed popen returns from Check before the list file is removed.
    ASSERT_NE(pipe, nullptr);
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe)) output += buf.data();
    EXPECT_EQ(::pclose(pipe), 0) << output;
    std::filesystem::remove(json);
  }

private:
  // Escapes quotes and backslashes and writes a newline as \n, so names and sentences stay valid
  // JSON strings.
  static std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') { out += "\\n"; continue; }
      out += c;
    }
    return out + "\"";
  }
  XlrdExpectations& Add(const std::string& cell, const std::string& what) {
    // count_++ puts a comma before every item but the first.
    items_ << (count_++ ? ",\n" : "\n") << "{\"sheet\": " << Quote(sheet_) << ", \"cell\": " << Quote(cell) << ", "
           << what << "}";
    return *this;
  }

  std::string sheet_;
  std::ostringstream items_;
  std::size_t count_ = 0;
};

// Bijective base 26: column 28 gives 'B' from (28-1)%26 = 1, then c = 27/26 = 1 gives 'A', so "AB"
// plus the row.
inline std::string A1(int row, int column) {
  std::string col;
  for (int c = column; c > 0; c = (c - 1) / 26) col.insert(col.begin(), static_cast<char>('A' + (c - 1) % 26));
  return col + std::to_string(row);
}

}  // namespace vorl::reports::testing
