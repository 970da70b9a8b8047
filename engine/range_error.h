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

}  // namespace vorl
