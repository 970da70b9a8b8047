/*
 * Holds the one installed pick services object; Picks returns it or throws, and SetPickServices
 * swaps it, giving back the previous one.
 */
#include "dialogs/pick_services.h"

#include <stdexcept>
#include <utility>

namespace vorl {

namespace {
TPickServices* g_picks = nullptr;
}

TPickServices& Picks() {
  if (!g_picks) throw std::logic_error("Los diálogos de selección no están disponibles.");
  return *g_picks;
}

TPickServices* SetPickServices(TPickServices* Services) { return std::exchange(g_picks, Services); }

}  // namespace vorl
