/*
 * Makes a uniquely named folder under the system temporary folder with mkdtemp, and on destruction
 * removes it with its contents, first adding owner permissions so removal can proceed.
 */
#include "test_files.h"

#include <stdlib.h>

#include <stdexcept>

namespace vorl::dbtest {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorl-db-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

}  // namespace vorl::dbtest
