// Prepares a data folder beside the program: VORLAF.INI naming a sample
// database KFX/AVES.KFX, made by the program's own database code.
// Usage: vorlaf-sample <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tdm_wuq.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlaf-sample <folder>\n");
    // Wrong usage exits with 2; the failures further down exit with 1.
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overloads report problems through ec instead of throwing, and ec is never
  // checked here.
  const fs::path folder = fs::absolute(argv[1], ec);
  const fs::path data = folder / "KFX";
  fs::create_directories(data, ec);
  fs::create_directories(folder / "Reportes", ec);
  const fs::path sample = data / "AVES.KFX";

  // An existing sample is left untouched, so a second run only rewrites VORLAF.INI.
  if (!fs::exists(sample)) {
    vorl::TdmWuq module;
    if (!module.CrearNuevo(sample.string())) {
      std::fprintf(stderr, "vorlaf-sample: could not create %s\n", sample.c_str());
      return 1;
    }
  }
  std::ofstream ini(folder / "VORLAF.INI", std::ios::binary);
  // Folder and Reportes are written with a trailing '/', while Inicio names the database file
  // itself.
  ini << "[Archivos]\n"
      << "Folder=" << data.string() << "/\n"
      << "Inicio=" << sample.string() << "\n"
      << "Reportes=" << (folder / "Reportes").string() << "/\n";
  // Closing first flushes the buffer, so a failed write shows up in the stream state tested below.
  ini.close();
  if (!ini) {
    std::fprintf(stderr, "vorlaf-sample: could not write VORLAF.INI\n");
    return 1;
  }
  std::printf("Sample data written to %s\n", folder.c_str());
  return 0;
}
