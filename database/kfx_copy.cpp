#include "kfx_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "connection.h"
#include "database_error.h"
#include "os_error_text.h"
#include "progress.h"
#include "settings_file.h"
#include "utf8.h"

namespace vorl {
namespace {

namespace fs = std::filesystem;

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

// The scratch copy of `target` lies beside it under a hidden name that says
// whose it is: ".<name>.copia-XXXXXX" (the X made unique), with SQLite's
// "-journal" beside it while the copy is written.
constexpr std::string_view kScratchMark = ".copia-";
constexpr std::size_t kUniquePart = 6;
constexpr std::string_view kJournal = "-journal";

// The part of the target's name that its scratch names carry: all of it
// while the journal's name still fits a file name (NAME_MAX bytes), else its
// first bytes, cut before a character. Targets whose long names begin alike
// share it; a copy being written is held (see below), so a copy to another
// of them only ever removes one that was left behind.
std::string ScratchStem(const std::string& targetName) {
  constexpr std::size_t kRoom = NAME_MAX - 1 - kScratchMark.size() - kUniquePart - kJournal.size();
  return std::string(Utf8PrefixBytes(targetName, kRoom));
}

// ".<stem><mark>", the start of every scratch name of the target.
std::string ScratchPrefix(const std::string& targetName) {
  std::string prefix = ".";
  prefix += ScratchStem(targetName);
  prefix += kScratchMark;
  return prefix;
}

std::string ScratchPattern(const std::string& target) {
  const fs::path path(target);
  return (path.parent_path() / ScratchPrefix(path.filename().string())).string() + std::string(kUniquePart, 'X');
}

// Whether `name` is a scratch copy of the file named `targetName` (a journal
// when it ends so); nothing else of the folder ever is.
bool IsScratchOf(const std::string& name, const std::string& targetName, bool& journal) {
  const std::string prefix = ScratchPrefix(targetName);
  std::string_view rest(name);
  if (!rest.starts_with(prefix)) return false;
  rest.remove_prefix(prefix.size());
  journal = rest.ends_with(kJournal);
  if (journal) rest.remove_suffix(kJournal.size());
  return rest.size() == kUniquePart &&
         std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Scratch copies of `target` that a copy killed midway left behind: each is
// held (flock) while its copy runs, so one that nobody holds, and that is
// this user's own file, is removed with its journal. A journal alone goes
// too. Nothing that fails here stops the copy.
void RemoveStaleScratch(const std::string& target) {
  const fs::path path(target);
  const std::string targetName = path.filename().string();
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  std::vector<fs::path> copies, journals;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    bool journal = false;
    if (IsScratchOf(it->path().filename().string(), targetName, journal))
      (journal ? journals : copies).push_back(it->path());
  }
  auto ownRegularFile = [](int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
  };
  for (const fs::path& copy : copies) {
    Fd held{::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    if (held.fd < 0 || !ownRegularFile(held.fd) || ::flock(held.fd, LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink((copy.string() + std::string(kJournal)).c_str());
    ::unlink(copy.c_str());
  }
  for (const fs::path& journal : journals) {
    const std::string name = journal.string();
    if (fs::exists(name.substr(0, name.size() - kJournal.size()), error)) continue;
    Fd held{::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)};
    if (held.fd >= 0 && ownRegularFile(held.fd)) ::unlink(journal.c_str());
  }
}

// Writes a new file `target` through `fill`, which gets a scratch file beside
// it (open as `fd`, named `scratch`); never replaces a file, and a failure
// leaves nothing behind; what a copy killed midway left is removed by the
// next copy to the same name.
template <class Fill>
void WriteNewFile(const std::string& target, Fill fill) {
  RemoveStaleScratch(target);
  std::string scratch = ScratchPattern(target);
  Fd to{::mkostemp(scratch.data(), O_CLOEXEC)};
  if (to.fd < 0) Refuse(errno);
  try {
    // Held while the copy is written: a later copy leaves it alone.
    ::flock(to.fd, LOCK_EX);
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
    ::unlink((scratch + std::string(kJournal)).c_str());
    throw;
  }
}

// Pages copied between two reports of how far the copy is (4 MB of pages
// of 4 KB).
constexpr int kPagesPerStep = 1024;

// Copies every page of `from` into the empty file `scratch`.
void BackUp(sqlite3* from, const std::string& scratch, db::TProgress* progress) {
  db::TProgressStep step(progress, nullptr, "Copiando la base de datos...");
  sqlite3* to = nullptr;
  int rc = sqlite3_open_v2(scratch.c_str(), &to, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main")) {
      // Another program holding the file longer than the connection waits
      // (its busy timeout) ends the copy.
      int stepped = SQLITE_OK;
      while (stepped == SQLITE_OK) {
        stepped = sqlite3_backup_step(copy, kPagesPerStep);
        const int total = sqlite3_backup_pagecount(copy);
        step.Advance(total - sqlite3_backup_remaining(copy), total);
      }
      rc = sqlite3_backup_finish(copy);
    } else {
      rc = sqlite3_extended_errcode(to);
    }
  }
  const std::string technical = to ? sqlite3_errmsg(to) : sqlite3_errstr(rc);
  const int systemError = to ? sqlite3_system_errno(to) : 0;
  sqlite3_close_v2(to);
  if (rc == SQLITE_OK) return;
  // The system's refusal (a full disk, the file-size limit) in the same
  // words as a copy by name.
  if (systemError != 0 && ((rc & 0xff) == SQLITE_IOERR || (rc & 0xff) == SQLITE_FULL)) Refuse(systemError);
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

void CopiarKFX(db::Connection& source, const std::string& targetName, db::TProgress* progress) {
  if (!source.IsOpen()) throw db::DatabaseError("No hay una base de datos abierta para copiar.");
  WriteNewFile(ResolveFromProgramFolder(targetName),
               [&](int, const std::string& scratch) { BackUp(source.Handle(), scratch, progress); });
}

}  // namespace vorl
