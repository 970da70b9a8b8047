#pragma once
// The engine's prompts (InputCurr, IsNumeric's message) shown by the windows.
#include "helpers.h"

namespace vorl {

class TEnginePrompts : public TUserInterface {
public:
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                  const std::function<bool(const std::string&)>& accept) override;
};

// Installs the prompts above for the engine's helpers (once, at start).
void InstallEnginePrompts();

}  // namespace vorl
