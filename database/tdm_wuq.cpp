/*
 * Implements the edition's concrete module: construction registers it as both global pointers and
 * records the user name; LoadIniFile copies three settings.
 */
#include "tdm_wuq.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "settings_file.h"

namespace vorl {

TdmWuq* dmWuq = nullptr;

namespace {

// Prefers the passwd comment field up to its first comma, then the login name, then $USER, else
// empty.
std::string LoginName() {
  if (passwd* pw = ::getpwuid(::getuid())) {
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    std::string full = gecos.substr(0, gecos.find(','));
    if (!full.empty()) return full;
    if (pw->pw_name && *pw->pw_name) return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user ? user : "";
}

}  // namespace

TdmWuq::TdmWuq() : userName_(LoginName()) {
  dmKFX = this;
  dmWuq = this;
}

TdmWuq::~TdmWuq() {
  if (dmKFX == this) dmKFX = nullptr;
  if (dmWuq == this) dmWuq = nullptr;
}

bool TdmWuq::LoadIniFile() {
  TSettings settings = ReadSettings(CurrentSettingsContext());
  DataFolder = settings.DataFolder;
  StartDatabase = settings.StartDatabase;
  ReportsFolder = settings.ReportsFolder;
  return settings.FileExists;
}

}  // namespace vorl
