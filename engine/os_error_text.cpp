/*
 * Turns a POSIX errno value into a short Spanish phrase for messages shown to the user. Codes with
 * the same practical meaning, such as EACCES and EPERM, share one phrase.
 */
#include "os_error_text.h"

#include <cerrno>

namespace vorl {

std::string OsErrorText(int error_number) {
  switch (error_number) {
    case ENOENT: return "la carpeta o el archivo no existe";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EACCES:
    case EPERM: return "no tiene permiso para escribir o leer allí";
    case EROFS: return "el disco es de solo lectura";
    case ENOSPC:
    case EDQUOT: return "el disco está lleno";
    case EFBIG: return "el archivo supera el tamaño permitido";
    case EISDIR: return "el nombre es el de una carpeta";
    case EEXIST: return "el archivo ya existe";
    case EBUSY:
    case ETXTBSY: return "el archivo está en uso";
    case ENAMETOOLONG: return "el nombre del archivo es demasiado largo";
    case EIO: return "error de lectura o escritura del disco";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    // Any other code, including 0, falls back to a text that carries its number; for example, 42
    // gives "error del sistema número 42".
    default: return "error del sistema número " + std::to_string(error_number);
  }
}

}  // namespace vorl
