/*
 * Turns an SQLite result code into the Spanish message users see and into the matching exception
 * type. Explanation matches whole extended codes first, then falls back to the primary code in the
 * low byte. SqliteErrorText appends SQLite's own text on a second line. ThrowSqliteError gathers
 * the code, message and errno from the connection and picks DuplicateKeyError, InputError,
 * ConstraintError or DatabaseError.
 */
#include "database_error.h"

#include <sqlite3.h>

#include "os_error_text.h"

namespace vorl::db {
namespace {

// What happened and what to do, by result code.
std::string Explanation(int code, int systemError) {
  // Extended codes that need their own advice are matched whole here; the primary-code switch
  // below would give them the generic read-only or constraint text.
  switch (code) {
    case SQLITE_READONLY_DBMOVED:
      return "El archivo de la base de datos fue movido o borrado mientras estaba abierto; no se "
             "guardaron los cambios. Cierre la base de datos y ábrala de nuevo desde su lugar actual.";
    case SQLITE_READONLY_ROLLBACK:
      return "El archivo de la base de datos quedó con un guardado interrumpido que hay que deshacer, "
             "y para eso se necesita permiso de escritura; no se completó la operación. Abra el "
             "archivo una vez con permiso para escribir en él y en su carpeta, o use una copia de "
             "respaldo.";
    case SQLITE_READONLY_DIRECTORY:
      return "La carpeta de la base de datos es de solo lectura; no se guardaron los cambios. Revise "
             "los permisos de la carpeta o guarde una copia con otro nombre en otra carpeta.";
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
      return "El dato ya existe en la base de datos. Escoja otro.";
    default:
      break;
  }
  // The low 8 bits of an extended code are its primary code: SQLITE_IOERR_WRITE (778 = 3·256 + 10)
  // masks to SQLITE_IOERR (10).
  switch (code & 0xff) {
    case SQLITE_FULL:
      return "El disco está lleno; no se guardaron los cambios. Libere espacio en el disco y vuelva "
             "a intentarlo.";
    case SQLITE_READONLY:
      return "El archivo de la base de datos es de solo lectura; no se guardaron los cambios. Revise "
             "los permisos del archivo o guarde una copia con otro nombre.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "La base de datos está en uso por otro programa; no se completó la operación. Espere "
             "un momento o cierre el otro programa y vuelva a intentarlo.";
    case SQLITE_NOTADB:
      return kNotOurDatabase;
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return "El archivo de la base de datos está dañado. Deje de usarlo y abra una copia de "
             "respaldo.";
    case SQLITE_CANTOPEN:
      // The system's error text is added only when an errno was recorded (nonzero).
      return "No se pudo abrir el archivo de la base de datos" +
             (systemError ? ": " + OsErrorText(systemError) : std::string()) +
             ". Revise que el archivo y su carpeta existan y que tenga permiso para usarlos.";
    case SQLITE_IOERR:
      return "No se pudo leer o escribir el archivo de la base de datos" +
             (systemError ? ": " + OsErrorText(systemError) : std::string()) +
             ". No se guardaron los cambios; revise el disco y vuelva a intentarlo.";
    // Reached by constraint codes not matched above, such as CHECK or NOT NULL.
    case SQLITE_CONSTRAINT:
      return "Un valor no es válido para la base de datos (negativo, demasiado largo o vacío). "
             "Corrija el dato y vuelva a intentarlo.";
    case SQLITE_NOMEM:
      return "No hay memoria suficiente para completar la operación. Cierre otras ventanas o "
             "programas y vuelva a intentarlo.";
    case SQLITE_TOOBIG:
      return "Un dato es demasiado grande para la base de datos. Acórtelo y vuelva a intentarlo.";
    // SQLITE_ERROR is SQLite's generic error, raised for example by a missing table or column,
    // hence the advice about another version.
    case SQLITE_ERROR:
      return "La base de datos no tiene la forma que el programa espera: puede ser de otra versión "
             "o estar dañada. No se completó la operación.";
    default:
      return "Error de la base de datos; no se completó la operación.";
  }
}

}  // namespace

std::string SqliteErrorText(int code, const std::string& technical, int systemError) {
  // Example: SqliteErrorText(SQLITE_FULL, "database or disk is full") gives the disk-full advice,
  // a newline, then "Detalle: database or disk is full".
  return Explanation(code, systemError) + "\nDetalle: " + technical;
}

void ThrowSqliteError(sqlite3* db, int rc, const std::string& context) {
  // The connection's message is the most precise one; it only belongs to this
  // failure when the connection reports the same primary code.
  std::string technical;
  int code = rc;
  int systemError = 0;
  // Only primary codes are compared. When db is null, or the connection last recorded a different
  // failure, the generic text for rc is used and code stays rc, so an unrelated message is not
  // attached.
  if (db != nullptr && (sqlite3_extended_errcode(db) & 0xff) == (rc & 0xff)) {
    technical = sqlite3_errmsg(db);
    code = sqlite3_extended_errcode(db);
    systemError = sqlite3_system_errno(db);
  } else {
    technical = sqlite3_errstr(rc);
  }
  // The context prefixes only the technical part, so it appears after "Detalle:".
  if (!context.empty()) technical = context + ": " + technical;
  const std::string message = SqliteErrorText(code, technical, systemError);

  // Order matters: exact duplicate codes and CHECK are tested before the primary SQLITE_CONSTRAINT
  // test, which would otherwise catch them as a plain ConstraintError; NOT NULL and other
  // constraint codes fall to ConstraintError.
  if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
    throw DuplicateKeyError(message, code);
  // The schema's CHECKs hold lengths and ranges of the values written.
  if (code == SQLITE_CONSTRAINT_CHECK) throw InputError(message, code);
  if ((code & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(message, code);
  // Every remaining code becomes a plain DatabaseError that carries its extended code.
  throw DatabaseError(message, code);
}

}  // namespace vorl::db
