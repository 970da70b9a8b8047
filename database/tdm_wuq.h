#pragma once
// The edition's database module: the concrete class the program creates once.
#include <cstdint>
#include <string>

#include "tdm_kfx.h"

namespace vorl {

class TdmWuq : public TdmKFX {
public:
  // Becomes the program's dmKFX and dmWuq.
  TdmWuq();
  ~TdmWuq() override;

  bool CrearNuevo(const std::string& S) override;
  bool LoadIniFile() override;

  // The name written as Autor into new files; by default the login's full
  // name (or login name).
  void SetUserName(std::string name) { userName_ = std::move(name); }
  const std::string& UserName() const { return userName_; }

  // --- Edition operations on formulas and mixes ---
  // New mix in group G with every ingredient of working formula F whose
  // result is above 0 (amount and share = the result). It is named N, cut
  // to a mix name's length, or "N 2", "N 3"... when another mix of the group
  // reads so. Px is not used.
  std::int32_t CrearMezcla(std::int32_t F, std::int32_t G, std::int32_t Px,
                           const std::string& N) override;

private:
  std::string userName_;
};

extern TdmWuq* dmWuq;

}  // namespace vorl
