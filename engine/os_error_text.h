#pragma once
// The reason of a failed file operation in the user's words: the program's
// messages never show the system's own (English) text.
#include <string>

namespace vorl {

// Spanish reason for an errno value, such as "la carpeta no existe" or
// "el disco está lleno"; a reason naming the code for the rare ones.
std::string OsErrorText(int error_number);

}  // namespace vorl
