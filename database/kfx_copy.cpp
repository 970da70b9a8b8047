#include "kfx_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "connection.h"
#include "database_error.h"
#include "os_error_text.h"
#include "settings_file.h"

namespace vorl {
namespace {

[[noreturn]] void Refuse(int error) {
  throw db::DatabaseError("No se pudo copiar la base de datos: " + OsErrorText(error) +
                          ". Escoja otro nombre o carpeta y vuelva a intentarlo.");
}

// A descriptor closed when the scope ends.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void CopyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      Refuse(errno);
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        Refuse(errno);
      }
      done += put;
    }
  }
}

// Writes a new file `target` through `fill`, which gets a scratch file beside
// it (open as `fd`, named `scratch`); never replaces a file, and a failure
// leaves nothing behind.
template <class Fill>
void WriteNewFile(const std::string& target, Fill fill) {
  std::string scratch = target + ".XXXXXX";
  Fd to{::mkostemp(scratch.data(), O_CLOEXEC)};
  if (to.fd < 0) Refuse(errno);
  try {
    // mkstemp makes the file private; give it the permissions of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(to.fd, 0666 & ~mask);
    fill(to.fd, scratch);
    if (::fsync(to.fd) != 0) Refuse(errno);
    // The name last, and only where no file has it.
    if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system without the no-replace rename.
      if (errno != EINVAL) Refuse(errno);
      if (std::filesystem::exists(target)) Refuse(EEXIST);
      if (::rename(scratch.c_str(), target.c_str()) != 0) Refuse(errno);
    }
  } catch (...) {
    ::unlink(scratch.c_str());
    ::unlink((scratch + "-journal").c_str());
    throw;
  }
}

// Copies every page of `from` into the empty file `scratch`.
void BackUp(sqlite3* from, const std::string& scratch) {
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(scratch.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main")) {
      sqlite3_backup_step(copy, -1);
      rc = sqlite3_backup_finish(copy);
    } else {
      rc = sqlite3_extended_errcode(to);
    }
  }
  const std::string technical = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
  const int systemError = to ? sqlite3_system_errno(to) : 0;
  sqlite3_close_v2(to);
  if (rc != SQLITE_OK)
    throw db::DatabaseError("No se pudo copiar la base de datos.\n" +
                            db::SqliteErrorText(rc, "copia: " + technical, systemError));
}

}  // namespace

void CopiarKFX(const std::string& sourceName, const std::string& targetName) {
  const std::string source = ResolveFromProgramFolder(sourceName);
  const std::string target = ResolveFromProgramFolder(targetName);
  Fd from{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (from.fd < 0) Refuse(errno);
  WriteNewFile(target, [&](int to, const std::string&) { CopyAll(from.fd, to); });
}

void CopiarKFX(db::Connection& source, const std::string& targetName) {
  if (!source.IsOpen()) throw db::DatabaseError("No hay una base de datos abierta para copiar.");
  WriteNewFile(ResolveFromProgramFolder(targetName),
               [&](int, const std::string& scratch) { BackUp(source.Handle(), scratch); });
}

}  // namespace vorl
