// Writes the sample workbooks and their manifests for the reader checks.
// Usage: reports_samples <folder>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "sample_workbooks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    vorl::reports::samples::WriteSamples(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reports_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
