// The settings file VORLAF.INI and the default folders.
#include <gtest/gtest.h>

#include "settings_file.h"
#include "test_files.h"
#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;

namespace {

// One row of the table-driven settings test: the inputs that build a TSettingsContext, the
// optional VORLAF.INI text, and the three paths ReadSettings must produce.
struct SettingsCase {
  const char* name;
  const char* ini;  // nullptr: no settings file
  // Install prefix. The literal "{ROOT}" is replaced by the test's temporary folder, which is the
  // parent of the program's bin folder, so the program then lies under the prefix.
  const char* prefix;
  // Used as XDG_DATA_HOME only when absolute. The cases expect a relative value such as "xdg" to
  // fall back to <home>/.local/share.
  const char* xdg;
  const char* home;
  bool underPrefix;  // the program folder lies under the prefix
  // Expected, with "{P}" for the program folder.
  const char* dataFolder;
  // Expected StartDatabase. With no Inicio key, the cases expect the data folder text with
  // AVES.KFX appended directly; no separator is added.
  const char* startDatabase;
  // Expected ReportsFolder. Without a Reportes key it stays <base>Reportes/, even when Folder came
  // from the file.
  const char* reportsFolder;
};

// Beyond the base folder, the cases cover parsing. Section and key names match in any case. Blanks
// around keys and values are trimmed. The first of repeated keys wins. A ";" after a value is
// kept. Exactly one pair of surrounding quotes is stripped, and a lone quote stays. CR, LF and
// CRLF all end lines. A UTF-8 mark is skipped. An empty value counts, so Folder= yields "" and the
// start database "AVES.KFX".
const SettingsCase kCases[] = {
    {"no file, program outside the prefix", nullptr, "/usr/local", "", "/home/ana", false,
     "{P}KFX/", "{P}KFX/AVES.KFX", "{P}Reportes/"},
    {"no file, installed program", nullptr, "{ROOT}", "", "/home/ana", true,
     "/home/ana/.local/share/Vorl AF/KFX/", "/home/ana/.local/share/Vorl AF/KFX/AVES.KFX",
     "/home/ana/.local/share/Vorl AF/Reportes/"},
    {"installed, XDG_DATA_HOME set", nullptr, "{ROOT}", "/datos/xdg", "/home/ana", true,
     "/datos/xdg/Vorl AF/KFX/", "/datos/xdg/Vorl AF/KFX/AVES.KFX", "/datos/xdg/Vorl AF/Reportes/"},
    {"installed, relative XDG_DATA_HOME ignored", nullptr, "{ROOT}", "xdg", "/home/ana", true,
     "/home/ana/.local/share/Vorl AF/KFX/", "/home/ana/.local/share/Vorl AF/KFX/AVES.KFX",
     "/home/ana/.local/share/Vorl AF/Reportes/"},
    {"empty prefix never matches", nullptr, "", "/x", "/home/ana", false, "{P}KFX/",
     "{P}KFX/AVES.KFX", "{P}Reportes/"},
    {"only Folder set", "[Archivos]\nFolder=/srv/datos/\n", "/usr/local", "", "/home/ana", false,
     "/srv/datos/", "/srv/datos/AVES.KFX", "{P}Reportes/"},
    {"Folder without trailing slash", "[Archivos]\nFolder=/srv/datos\n", "/usr/local", "", "", false,
     "/srv/datos", "/srv/datosAVES.KFX", "{P}Reportes/"},
    {"all keys, any case, blanks and comments",
     "; settings\r\n[ARCHIVOS]\r\n  folder = /a/b/ \r\nINICIO=/a/b/POLLOS.KFX\r\n"
     "# reports\r\nReportes=/r/\r\n",
     "/usr/local", "", "", false, "/a/b/", "/a/b/POLLOS.KFX", "/r/"},
    {"keys of another section ignored", "[Otros]\nFolder=/no/\n[Archivos]\nInicio=/si.KFX\n",
     "/usr/local", "", "", false, "{P}KFX/", "/si.KFX", "{P}Reportes/"},
    {"first of repeated keys wins", "[Archivos]\nFolder=/uno/\nFolder=/dos/\n", "/usr/local", "",
     "", false, "/uno/", "/uno/AVES.KFX", "{P}Reportes/"},
    {"value kept as it stands", "[Archivos]\nReportes=\"C:\\x\\\" ; y\n", "/usr/local", "", "",
     false, "{P}KFX/", "{P}KFX/AVES.KFX", "\"C:\\x\\\" ; y"},
    {"empty value is a value", "[Archivos]\nFolder=\n", "/usr/local", "", "", false, "",
     "AVES.KFX", "{P}Reportes/"},
    {"one pair of surrounding quotes stripped",
     "[Archivos]\nFolder=\"/d d/\"\nInicio=\"\"/x.KFX\"\"\nReportes=\"\n", "/usr/local", "", "",
     false, "/d d/", "\"/x.KFX\"", "\""},
    {"lines ended by CR alone", "[Archivos]\rFolder=/c/\rReportes=/r/\r", "/usr/local", "", "",
     false, "/c/", "/c/AVES.KFX", "/r/"},
    {"mixed line ends", "[Archivos]\r\nFolder=/c/\rInicio=/i.KFX\nReportes=/r/", "/usr/local", "",
     "", false, "/c/", "/i.KFX", "/r/"},
    {"UTF-8 mark", "\xEF\xBB\xBF[Archivos]\nFolder=/ñandú/\n", "/usr/local", "", "", false,
     "/ñandú/", "/ñandú/AVES.KFX", "{P}Reportes/"},
};

// Replaces each "{P}" in an expected path with the program folder. For example, "{P}KFX/" with
// program folder "<tmp>/bin/" gives "<tmp>/bin/KFX/".
std::string Expand(std::string text, const std::string& program) {
  for (std::size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, program);
  return text;
}

// Each case gets its own temporary folder and file. The program folder ends in "/", which the
// expected "{P}KFX/" forms rely on.
TEST(SettingsFile, Cases) {
  for (const SettingsCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The program lies in <folder>/bin; "{ROOT}" as prefix means <folder>.
    std::filesystem::create_directory(folder.Path() / "bin");
    TSettingsContext context;
    context.programFolder = (folder.Path() / "bin").string() + "/";
    // "{ROOT}" puts the prefix at the parent of bin, so the program counts as installed. Any other
    // prefix is used exactly as the case gives it.
    context.installPrefix = std::string(c.prefix) == "{ROOT}" ? folder.Path().string() : c.prefix;
    context.xdgDataHome = c.xdg;
    context.home = c.home;
    // The case text is written as the file's whole content, so marks and CR bytes reach the reader
    // unchanged.
    if (c.ini != nullptr) WriteBytes(context.programFolder + "VORLAF.INI", c.ini);

    // SettingsBaseFolder returns the program folder itself when the program is not under the
    // prefix. Any other result means the per-user data folder was chosen.
    EXPECT_EQ(SettingsBaseFolder(context) != context.programFolder, c.underPrefix);
    TSettings s = ReadSettings(context);
    EXPECT_EQ(s.FileExists, c.ini != nullptr);
    EXPECT_EQ(s.DataFolder, Expand(c.dataFolder, context.programFolder));
    EXPECT_EQ(s.StartDatabase, Expand(c.startDatabase, context.programFolder));
    EXPECT_EQ(s.ReportsFolder, Expand(c.reportsFolder, context.programFolder));
  }
}

// Windows editors save INI files as UTF-16 with a byte-order mark.
TEST(SettingsFile, Utf16FilesWithTheirMark) {
  // Holds a character outside the Basic Multilingual Plane, which becomes a surrogate pair in
  // UTF-16, inside quotes. The reader must join the pair into one character and still strip the
  // quotes.
  const std::u16string text = u"[Archivos]\r\nFolder=\"/datos/ñandú 𝄞/\"\r\nReportes=/r/\r\n";
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // FF FE marks little-endian and FE FF marks big-endian. The same text is written both ways.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      // Each 16-bit unit split into its high and low byte. The order of the two follows the
      // endianness under test.
      const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    TempFolder folder;
    TSettingsContext context;
    // Only the program folder is set. With no prefix, the file beside the program is the one read.
    context.programFolder = folder.Path().string() + "/";
    WriteBytes(context.programFolder + "VORLAF.INI", bytes);
    TSettings s = ReadSettings(context);
    EXPECT_TRUE(s.FileExists);
    EXPECT_EQ(s.DataFolder, "/datos/ñandú 𝄞/");
    // There is no Inicio key, so the start database is the Folder value plus AVES.KFX.
    EXPECT_EQ(s.StartDatabase, "/datos/ñandú 𝄞/AVES.KFX");
    EXPECT_EQ(s.ReportsFolder, "/r/");
  }
}

// The prefix must match whole folder names. "/opt/vorl" does not cover "/opt/vorl-old/bin/", but
// it does cover "/opt/vorl/bin/", with or without a trailing slash on the prefix.
TEST(SettingsFile, PrefixMatchesWholeFolders) {
  TSettingsContext context;
  context.home = "/home/ana";
  context.installPrefix = "/opt/vorl";
  context.programFolder = "/opt/vorl-old/bin/";
  EXPECT_EQ(SettingsBaseFolder(context), "/opt/vorl-old/bin/");
  context.programFolder = "/opt/vorl/bin/";
  EXPECT_EQ(SettingsBaseFolder(context), "/home/ana/.local/share/Vorl AF/");
  context.installPrefix = "/opt/vorl/";
  EXPECT_EQ(SettingsBaseFolder(context), "/home/ana/.local/share/Vorl AF/");
}

TEST(SettingsFile, LoadIniFileSetsTheGlobals) {
  // The test program has no VORLAF.INI beside it (the build folder).
  TdmWuq dm;
  // Set to a marker first so the checks below can only pass if LoadIniFile assigned all three
  // globals.
  DataFolder = StartDatabase = ReportsFolder = "unset";
  // The expected values come from ReadSettings on the real context, so the test holds wherever the
  // build folder lies.
  TSettings expected = ReadSettings(CurrentSettingsContext());
  EXPECT_EQ(dm.LoadIniFile(), expected.FileExists);
  EXPECT_EQ(DataFolder, expected.DataFolder);
  EXPECT_EQ(StartDatabase, expected.StartDatabase);
  EXPECT_EQ(ReportsFolder, expected.ReportsFolder);
  // Even with no settings file, a default data folder is assigned.
  EXPECT_NE(DataFolder, "unset");
  // The test expects both global module pointers to refer to this one object.
  EXPECT_EQ(dmKFX, &dm);
  EXPECT_EQ(dmWuq, &dm);
}

}  // namespace
