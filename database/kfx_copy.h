#pragma once
// Copying a database file under a new name ("Guardar como...").
#include <string>

namespace vorl {
namespace db {
class Connection;
class TProgress;
}

// Copies file `source` to `target`, never replacing a file: the copy is
// written under a scratch name beside the target, flushed to the disk and
// only then given its name, so a failure leaves nothing behind. Relative
// names lie in the program's folder. Throws db::DatabaseError whose text
// says in Spanish why the copy failed and what to do.
void CopiarKFX(const std::string& source, const std::string& target);

// The same from an open connection, through SQLite's online backup: the copy
// holds what the connection reads, also when its file was moved or deleted
// meanwhile, and the connection stays open whatever happens. How far the
// copy is goes to `progress` (none: nowhere).
void CopiarKFX(db::Connection& source, const std::string& target, db::TProgress* progress = nullptr);

}  // namespace vorl
