/*
 * Storage for the program-wide globals the shared records header declares.
 */
#include "shared_records.h"

namespace vorl {

std::string StartDatabase;
std::string DataFolder;
std::string ReportsFolder;
TMezclaData MezclaData;
TKFXrec DatabaseHeader;
std::string ProgramVersion;

}  // namespace vorl
