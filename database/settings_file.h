#pragma once
// The program's settings file VORLAF.INI: a sectioned key=value text read
// once at start into DataFolder, StartDatabase and ReportsFolder. Never
// written by the program.
#include <map>
#include <optional>
#include <string>

namespace vorl {

// A minimal INI reader: "[Section]" lines, "key=value" lines, ';' and '#'
// comment lines, ended by CR LF, LF or CR. Text is UTF-8, or UTF-16 with its
// byte-order mark. Section and key names compare case-insensitively; values
// are taken as they stand, but for surrounding blanks and one pair of
// surrounding double quotes (no escapes). The first occurrence of a key in a
// section wins.
class TIniFile {
public:
  // Reads `path`; a missing or unreadable file leaves the reader empty.
  explicit TIniFile(const std::string& path);
  bool Exists() const { return exists_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Parses INI text in UTF-8 (exposed for tests).
  void Parse(const std::string& text);

private:
  bool exists_ = false;
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

// What the settings depend on, gathered by the caller so tests can vary it.
struct TSettingsContext {
  std::string programFolder;   // folder of the executable, ending in '/'
  std::string installPrefix;   // where the program was built to be installed
  std::string xdgDataHome;     // $XDG_DATA_HOME ("" when unset)
  std::string home;            // $HOME ("" when unset)
};

struct TSettings {
  std::string DataFolder;
  std::string StartDatabase;
  std::string ReportsFolder;
  bool FileExists = false;
};

// The folder the defaults lie under: the program's folder, or, when the
// program lies under its installation prefix, the user's data folder
// ($XDG_DATA_HOME, default ~/.local/share) + "/Vorl AF/".
std::string SettingsBaseFolder(const TSettingsContext& context);
// Reads <programFolder>VORLAF.INI and applies the defaults.
TSettings ReadSettings(const TSettingsContext& context);
// The context of this process (executable folder, environment, build prefix).
TSettingsContext CurrentSettingsContext();

// A database file named by a relative path lies in the program's folder,
// where the settings file that may name it lies, never in the current
// folder: opening, creating and copying all resolve it this one way.
std::string ResolveFromProgramFolder(const std::string& path);

}  // namespace vorl
