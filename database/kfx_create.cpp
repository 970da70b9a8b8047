// Creating a new, empty .KFX file.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <locale.h>
#include <sys/stat.h>

#include <filesystem>

#include "file_in_use_mark.h"
#include "kfx_schema.h"
#include "settings_file.h"
#include "tdm_wuq.h"
#include "utf8.h"

namespace vorl {
namespace {

namespace fs = std::filesystem;

// Whether the environment leaves dates to the C locale, as newlocale reads
// it: the first of LC_ALL, LC_TIME and LANG that is set names the locale.
bool DatesInTheCLocale() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = ::getenv(variable);
    if (!value || !*value) continue;
    const std::string name(value);
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
  }
  return true;
}

// Today's date in the user's short date format. The C locale's is the
// American month/day/year, which a Spanish reader takes for day/month: the
// date is then written day first, as in Spain.
std::string ShortDate() {
  time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char text[64] = {};
  std::size_t n = 0;
  if (DatesInTheCLocale()) {
    n = ::strftime(text, sizeof text, "%d/%m/%Y", &local);
  } else if (locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
    n = ::strftime_l(text, sizeof text, "%x", &local, loc);
    ::freelocale(loc);
  }
  if (n == 0) n = ::strftime(text, sizeof text, "%d/%m/%Y", &local);
  return std::string(text, n);
}

void RemoveQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

bool TdmWuq::CrearNuevo(const std::string& name) {
  const std::string S = ResolveFromProgramFolder(name);
  if (S.empty()) return false;
  // Built under a scratch name beside the target and renamed at the end, so a
  // failure never leaves a half-made file under the user's name. The rename
  // needs only the folder's permission: refuse a file the user may not
  // write; and replace the file a symbolic link names, keeping the link.
  std::error_code ec;
  fs::path target(S);
  if (fs::is_symlink(target, ec)) {
    target = fs::canonical(target, ec);
    if (ec) return false;  // a link to no file
  }
  if (fs::exists(target, ec)) {
    if (::access(target.c_str(), W_OK) != 0) return false;
    // Another program working on it would lose its work to the new file.
    if (!db::FileInUseMark(target.string(), true).Writable()) return false;
  }
  std::string scratch = target.string() + ".XXXXXX";
  int fd = ::mkstemp(scratch.data());
  if (fd < 0) return false;
  // mkstemp makes the file private; give it the permissions of a new file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);

  try {
    {
      db::Connection db(scratch, db::OpenMode::ReadWrite);
      db::Transaction transaction(db);
      for (const kfx::TableDef& table : kfx::TablesBeforeSeed()) kfx::CreateTable(db, table);
      db.Execute("INSERT INTO Nut (Id, Nombre, Unidad, IdT) VALUES (NULL, ?, '', 1), "
                 "(NULL, ?, '%', 2)",
                 texts::Precio, texts::MateriaSeca);
      for (const kfx::TableDef& table : kfx::TablesAfterSeed()) kfx::CreateTable(db, table);
      db.Execute("INSERT INTO DEF (Nombre, Valor) VALUES ('AFver', ?), ('EnBaseS', '1'), "
                 "('UseMS', '1'), ('Autor', ?), ('Comentario', ?), ('Serie', NULL), "
                 "('Titulo', NULL)",
                 std::to_string(kKFXVersion), Utf8Prefix(userName_, 80),
                 "Creado el " + ShortDate());
      transaction.Commit();
    }
    // A journal left by the file being replaced must not be replayed into
    // the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) RemoveQuietly(target.string() + suffix);
    fs::rename(scratch, target);
  } catch (const std::exception&) {
    RemoveQuietly(scratch);
    RemoveQuietly(scratch + "-journal");
    return false;
  }
  if (Host() != nullptr) Host()->ShowInformation("Base de datos creada!!");
  return true;
}

}  // namespace vorl
