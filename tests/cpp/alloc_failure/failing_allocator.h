// An allocator for tests that fails on request: it counts every allocation
// the program makes through operator new and, by the linker's --wrap, every
// malloc, calloc and realloc of the code linked in, and can make the Nth of
// them from now fail (or that one and all after it).
#pragma once

#include <cstddef>

namespace lunvek::testing {

// Allocations made since the program started.
std::size_t allocations_made();

// Blocks allocated and not yet freed.
long live_allocations();

// The allocation `n` places from now (1 is the next one) fails, and with
// `persistent` every one after it too, until stop_failing().
void fail_allocation(std::size_t n, bool persistent);
void stop_failing();

// Whether an armed failure has fired.
bool failure_fired();

// Allocations in its scope are counted but never fail: for the host's side
// of a call, whose own out-of-memory ends the process, not the call.
class FailuresPaused {
 public:
  FailuresPaused();
  ~FailuresPaused();
  FailuresPaused(const FailuresPaused&) = delete;
  FailuresPaused& operator=(const FailuresPaused&) = delete;

 private:
  bool was_paused_;
};

}  // namespace lunvek::testing
