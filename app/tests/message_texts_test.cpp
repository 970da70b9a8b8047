// No text the program shows may hold the replacement character U+FFFD: it
// stands where a letter was lost on the way into the source.
// Every message constant and literal of the program is read where it is
// written, in the sources of every subsystem but their tests, so a text
// added tomorrow is read as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorl::testing {
namespace {

namespace fs = std::filesystem;

// Whether Bytes is well-formed UTF-8 (lead and continuation bytes; not
// every overlong form): anything else is shown as U+FFFD.
bool IsUtf8(const std::string& Bytes, std::size_t& BadAt) {
  for (std::size_t i = 0; i < Bytes.size();) {
    const auto c = static_cast<unsigned char>(Bytes[i]);
    int more = -1;
    if (c < 0x80) more = 0;
    else if (c >= 0xC2 && c < 0xE0) more = 1;
    else if (c >= 0xE0 && c < 0xF0) more = 2;
    else if (c >= 0xF0 && c < 0xF5) more = 3;
    bool ok = more >= 0 && i + static_cast<std::size_t>(more) < Bytes.size();
    for (int k = 1; ok && k <= more; ++k)
      ok = (static_cast<unsigned char>(Bytes[i + static_cast<std::size_t>(k)]) & 0xC0) == 0x80;
    if (!ok) {
      BadAt = i;
      return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// The line of Text that holds offset At, from 1.
std::size_t LineOf(const std::string& Text, std::size_t At) {
  return 1 + static_cast<std::size_t>(std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(At), '\n'));
}

TEST(MessageTexts, NoTextOfTheProgramHoldsTheReplacementCharacter) {
  // The character itself, and the ways a C++ literal can spell it.
  const std::string spellings[] = {"\xEF\xBF\xBD", "\\ufffd", "\\u{fffd}", "\\U0000fffd", "\\xef\\xbf\\xbd",
                                   "\\357\\277\\275"};
  const fs::path root = VORL_SOURCE_DIR;
  int files = 0;
  for (const char* subsystem : {"app", "database", "engine", "expressions", "reports"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / subsystem)) {
      const fs::path& path = entry.path();
      const std::string ext = path.extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".in")) continue;
      const auto inTests = std::find(path.begin(), path.end(), fs::path("tests")) != path.end();
      if (inTests) continue;
      ++files;
      std::ifstream in(path, std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const std::string where = fs::relative(path, root).string();
      std::size_t bad = 0;
      EXPECT_TRUE(IsUtf8(text, bad)) << where << ":" << LineOf(text, bad) << " is not UTF-8";
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      for (const std::string& s : spellings) {
        const std::size_t at = lower.find(s);
        EXPECT_EQ(at, std::string::npos) << where << ":" << LineOf(text, at) << " holds U+FFFD";
      }
    }
  }
  EXPECT_GT(files, 100);  // the sources were found
}

}  // namespace
}  // namespace vorl::testing
