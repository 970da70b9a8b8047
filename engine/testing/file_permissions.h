#pragma once

namespace vorl::testing {

// Whether this process is refused a write that a file's mode forbids. Root
// writes through any mode unless its capabilities are dropped (CI runs the
// permission tests again with them dropped); tests of permissions skip
// themselves where nothing is refused.
bool FilePermissionsEnforced();

}  // namespace vorl::testing
