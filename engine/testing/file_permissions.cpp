/*
 * Checks whether file modes are enforced. It creates a temporary file, makes it read-only and
 * tries to open it for writing; it reports true only if that open is refused.
 */
#include "file_permissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vorl::testing {

bool FilePermissionsEnforced() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorl-permission-probe-XXXXXX";
  const int fd = ::mkstemp(path.data());
  // A probe file that can't be created counts as not enforced.
  if (fd < 0) return false;
  ::close(fd);
  ::chmod(path.c_str(), 0444);
  const int w = ::open(path.c_str(), O_WRONLY);
  if (w >= 0) ::close(w);
  ::unlink(path.c_str());
  return w < 0;
}

}  // namespace vorl::testing
