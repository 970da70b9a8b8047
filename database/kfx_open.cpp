#include "tdm_kfx.h"

namespace vorl {

bool TdmKFX::CheckKFXVersion() { return true; }

}  // namespace vorl
