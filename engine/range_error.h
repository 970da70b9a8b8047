#pragma once
// The engine's kind of exception for bad input: the message is the one the
// user sees.
#include <stdexcept>
#include <string>

namespace vorl {

class ERangeError : public std::range_error {
public:
  using std::range_error::range_error;
};

// The iterations did not reach the optimum within their limit.
inline constexpr const char* kNoConvergence =
    "Error: El cálculo de la fórmula no converge. Revise sus restricciones y vuelva a formular.";

}  // namespace vorl
