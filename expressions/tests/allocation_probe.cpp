/*
 * Routes every global new and delete through one count of usable bytes held by all threads. The
 * TAllocationProbe constructor records that count and arms only the calling thread. While armed,
 * Allocate counts each request, fails the FailAt-th one or any that would pass start plus limit,
 * and raises peak. The throwing forms turn a null result into std::bad_alloc, while the nothrow
 * forms return it as is. The destructor only disarms, so the accessors still read that probe's
 * figures.
 */
#include "allocation_probe.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// One probe at a time. Only the thread that started it is counted and
// limited; what every thread holds is followed all the time.
std::atomic<std::size_t> held{0};
thread_local bool armed = false;
std::size_t start = 0;
std::size_t peak = 0;
std::size_t limit = 0;
long count = 0;
long failAt = 0;
bool failed = false;

void* Allocate(std::size_t n) {
  if (armed) {
    ++count;
    if (failAt != 0 && count == failAt) {
      failed = true;
      return nullptr;
    }
    // The ceiling is checked with the requested n, but held grows by the usable size, which can be
    // larger. Example: with start 1000 and limit 100, a request of 60 at held 1050 is refused,
    // since 1110 > 1100.
    if (limit != 0 && held + n > start + limit) return nullptr;
  }
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p) {
    const std::size_t now = held += malloc_usable_size(p);
    if (armed && now > peak) peak = now;
  }
  return p;
}

void Release(void* p) noexcept {
  if (!p) return;
  // This subtracts the same usable size that Allocate added for this pointer, so held returns to
  // its earlier value once the block is freed.
  held -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace vorl::testing {

TAllocationProbe::TAllocationProbe(std::size_t Limit, long FailAt) {
  start = held;
  peak = held;
  limit = Limit;
  count = 0;
  failAt = FailAt;
  failed = false;
  armed = true;
}

TAllocationProbe::~TAllocationProbe() { armed = false; }

std::size_t TAllocationProbe::PeakBytes() const { return peak - start; }
long TAllocationProbe::Allocations() const { return count; }
bool TAllocationProbe::Failed() const { return failed; }

}  // namespace vorl::testing
