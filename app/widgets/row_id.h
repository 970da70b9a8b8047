#pragma once
// The ids the windows hand to the database operations, which take 32-bit
// ids. A key that does not fit is never narrowed: a narrowed key would name
// another row than the one shown.
#include <cstdint>
#include <limits>
#include <optional>

namespace vorl {

// The key as a 32-bit id; nothing when there is no key or it does not fit.
inline std::optional<std::int32_t> RowId(std::optional<std::int64_t> Key) {
  if (!Key || *Key < std::numeric_limits<std::int32_t>::min() || *Key > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*Key);
}

}  // namespace vorl
