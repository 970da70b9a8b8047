#pragma once
// Copying a closed database file under a new name ("Guardar como...").
#include <string>

namespace vorl {

// Copies file `source` to `target`, never replacing a file: the copy is
// written under a scratch name beside the target, flushed to the disk and
// only then given its name, so a failure leaves nothing behind. Relative
// names lie in the program's folder. Throws db::DatabaseError whose text
// says in Spanish why the copy failed and what to do.
void CopiarKFX(const std::string& source, const std::string& target);

}  // namespace vorl
