#pragma once
// Replaces the global operator new of the test binary that links
// allocation_probe.cpp, so that a test can see how much memory a piece of
// work holds at its peak, put a ceiling on it (a memory limit: an
// allocation past it throws std::bad_alloc), or make one chosen allocation
// fail. Unarmed, it only counts.
#include <cstddef>

namespace vorl::testing {

class TAllocationProbe {
public:
  // Counting starts now; Limit bytes held at once (0: none), or the
  // FailAt-th allocation from now failing (0: none).
  explicit TAllocationProbe(std::size_t Limit = 0, long FailAt = 0);
  ~TAllocationProbe();
  TAllocationProbe(const TAllocationProbe&) = delete;
  TAllocationProbe& operator=(const TAllocationProbe&) = delete;

  // Bytes held at the peak since the probe started, above what was held then.
  std::size_t PeakBytes() const;
  // Allocations since the probe started.
  long Allocations() const;
  // Whether the chosen allocation came and failed.
  bool Failed() const;
};

}  // namespace vorl::testing
