#pragma once
// What the desktop knows of its programs before any is started: whether one
// takes files of a given kind. Read from the desktop's own lists (the
// freedesktop.org application entries and MIME associations) as the opener
// reads them, in a few milliseconds, so a command can ask before it hands a
// file over and tell the user at once.
#include <QString>

namespace vorl {

// Whether a program on the desktop takes `File` (an existing file, whose kind
// is read from its name and contents): an installed application (its entry
// found, not hidden, its program on the path) that lists the file's type or
// that the user's or the system's associations name for it.
bool DesktopHasProgramFor(const QString& File);

}  // namespace vorl
