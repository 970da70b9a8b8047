/*
 * Reads VORLAF.INI from the executable's folder and derives the data folder, start database and
 * reports folder. Each default sits under a base folder that depends on whether the program lies
 * under its install prefix. TIniFile loads the raw bytes, DecodeText turns them into UTF-8, and
 * Parse fills a map from lowercased section to lowercased key to value. ReadString lowercases its
 * arguments the same way before the lookup. CurrentSettingsContext gathers the process-dependent
 * inputs, so SettingsBaseFolder and ReadSettings depend only on the context passed to them.
 */
#include "settings_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unicode/ustring.h>

#ifndef VORL_INSTALL_PREFIX
// Used when the build defines no install prefix.
#define VORL_INSTALL_PREFIX "/usr/local"
#endif

namespace vorl {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  // Each byte is cast to unsigned char first, because std::tolower on a negative char, such as a
  // UTF-8 byte, is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  std::size_t b = s.find_first_not_of(blanks);
  // A string of blanks alone trims to empty.
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

std::string WithSlash(std::string folder) {
  // An empty folder becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether `path` lies inside folder `prefix` (whole path components only).
bool LiesUnder(const std::string& path, const std::string& prefix) {
  if (prefix.empty()) return false;
  // Both paths are normalized so that "." and ".." do not change the comparison. Example:
  // "/usr/local/bin/" lies under "/usr/local", but "/usr/localx/bin" does not, since "localx"
  // differs from "local" as a whole component.
  fs::path p = fs::path(path).lexically_normal();
  fs::path root = fs::path(prefix).lexically_normal();
  auto pi = p.begin();
  for (auto ri = root.begin(); ri != root.end(); ++ri) {
    if (ri->empty()) continue;  // the trailing "" of "/usr/local/"
    if (pi == p.end() || *pi != *ri) return false;
    ++pi;
  }
  return true;
}

// The file's text as UTF-8: a UTF-8 mark is dropped, UTF-16 with its mark
// (as Windows editors save it) converted; text without a mark is UTF-8.
std::string DecodeText(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
  const bool big = bytes.compare(0, 2, "\xFE\xFF") == 0;
  if (!little && !big) return bytes;
  std::u16string units;
  // Starts after the two-byte mark; an odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
  }
  // Unpaired surrogates become U+FFFD rather than failing the whole file.
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // A first call with no buffer only measures the UTF-8 length; it leaves status as a
  // buffer-overflow error, which is why status is reset before the real conversion.
  u_strToUTF8WithSub(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()), 0xFFFD,
                     nullptr, &status);
  std::string text(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(text.data(), length, &length, units.data(), static_cast<int32_t>(units.size()),
                     0xFFFD, nullptr, &status);
  // A failed conversion yields empty text, so the file parses as having no keys.
  return U_SUCCESS(status) ? text : std::string();
}

// A value as INI readers take it: blanks trimmed, then one pair of
// surrounding double quotes removed.
std::string Unquoted(std::string value) {
  // Both ends must be quotes, so a lone '"' value of length 1 stays as it is.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

TIniFile::TIniFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A directory can be opened as a stream, so it is rejected here and Exists stays false.
  if (!in || fs::is_directory(path)) return;
  exists_ = true;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  Parse(DecodeText(bytes.str()));
}

void TIniFile::Parse(const std::string& text) {
  std::string section;
  // Lines end at CR LF, LF or CR alone.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // CR LF is skipped as one line end. At the end of the text, start moves past text.size() and
    // the loop stops.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    std::string t = Trim(line);
    // A line is a comment only when ';' or '#' is its first non-blank character; a ';' after a
    // value is part of that value.
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t[0] == '[') {
      std::size_t close = t.find(']');
      // Without ']', the rest of the line names the section. Example: "[ Archivos ]" becomes
      // "archivos". Keys before any section header go under the section "".
      section = Lower(Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    std::size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Lower(Trim(t.substr(0, eq)));
    if (key.empty()) continue;
    // emplace does not replace an existing key, which is why the first occurrence wins.
    sections_[section].emplace(key, Unquoted(Trim(t.substr(eq + 1))));
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  auto s = sections_.find(Lower(section));
  if (s == sections_.end()) return defaultValue;
  auto k = s->second.find(Lower(key));
  return k == s->second.end() ? defaultValue : k->second;
}

std::string SettingsBaseFolder(const TSettingsContext& context) {
  // A program outside its prefix keeps its defaults beside the executable.
  if (!LiesUnder(context.programFolder, context.installPrefix)) return context.programFolder;
  // A relative $XDG_DATA_HOME is invalid and ignored, as an empty one.
  std::string data = context.xdgDataHome;
  if (data.empty() || data[0] != '/') {
    // Without a home there is no user data folder: stay beside the program.
    if (context.home.empty()) return context.programFolder;
    data = WithSlash(context.home) + ".local/share";
  }
  // Example: home "/home/u" with no valid $XDG_DATA_HOME gives "/home/u/.local/share/Vorl AF/".
  return WithSlash(data) + "Vorl AF/";
}

TSettings ReadSettings(const TSettingsContext& context) {
  TIniFile ini(context.programFolder + "VORLAF.INI");
  const std::string base = SettingsBaseFolder(context);
  TSettings settings;
  settings.FileExists = ini.Exists();
  settings.DataFolder = ini.ReadString("Archivos", "Folder", base + "KFX/");
  // The default uses DataFolder as already read, so a Folder setting also moves the default start
  // database.
  settings.StartDatabase = ini.ReadString("Archivos", "Inicio", settings.DataFolder + "AVES.KFX");
  settings.ReportsFolder = ini.ReadString("Archivos", "Reportes", base + "Reportes/");
  return settings;
}

TSettingsContext CurrentSettingsContext() {
  TSettingsContext context;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The executable's folder is read from /proc/self/exe; if that link cannot be read, the current
  // folder is used instead.
  context.programFolder = WithSlash(ec ? fs::current_path(ec).string() : exe.parent_path().string());
  context.installPrefix = VORL_INSTALL_PREFIX;
  context.xdgDataHome = Env("XDG_DATA_HOME");
  context.home = Env("HOME");
  return context;
}

std::string ResolveFromProgramFolder(const std::string& path) {
  if (path.empty() || fs::path(path).is_absolute()) return path;
  // Example: "KFX/AVES.KFX" becomes "<programFolder>KFX/AVES.KFX". The context is gathered again
  // on each call.
  return (fs::path(CurrentSettingsContext().programFolder) / path).lexically_normal().string();
}

}  // namespace vorl
