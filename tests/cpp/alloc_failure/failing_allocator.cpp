/*
 * Counts allocations and makes a chosen one fail, with or without those after it. The C functions
 * are caught through the linker's wrap naming (__wrap_ and __real_), C++ ones by replacing the
 * global operators, and both consult may_allocate and share one set of counters. A test arms with
 * fail_allocation, runs its code, calls stop_failing and then reads failure_fired.
 */
#include "failing_allocator.h"

#include <cstdlib>
#include <new>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void __real_free(void* block);
}

namespace lunvek::testing {
namespace {

// The test runs on one thread; no locking.
std::size_t made = 0;
// Blocks handed out minus blocks freed; the difference between two readings is what was left
// behind between them.
long live = 0;
std::size_t fail_at = 0;  // 0: no failure armed
bool fail_after = false;
bool fired = false;
bool paused = false;

// Counts one allocation; false when it is to fail.
bool may_allocate() {
  // Counted even when paused or unarmed. A single failure whose number falls inside a pause
  // therefore never fires.
  ++made;
  if (fail_at == 0 || paused) return true;
  if (made == fail_at || (fail_after && made > fail_at)) {
    fired = true;
    return false;
  }
  return true;
}

void* counted(void* block) {
  if (block != nullptr) ++live;
  return block;
}

}  // namespace

std::size_t allocations_made() { return made; }
long live_allocations() { return live; }

void fail_allocation(std::size_t n, bool persistent) {
  // Stored as an absolute count: n = 3 after 100 allocations gives 103, so n starts at 1.
  fail_at = made + n;
  fail_after = persistent;
  fired = false;
}

// fired is left alone, so it can still be read until the next arming.
void stop_failing() { fail_at = 0; }
bool failure_fired() { return fired; }

// Restoring the earlier value lets pauses nest.
FailuresPaused::FailuresPaused() : was_paused_(paused) { paused = true; }
FailuresPaused::~FailuresPaused() { paused = was_paused_; }

}  // namespace lunvek::testing

using lunvek::testing::counted;
using lunvek::testing::live;
using lunvek::testing::may_allocate;

extern "C" {

void* __wrap_malloc(std::size_t size) {
  return may_allocate() ? counted(__real_malloc(size)) : nullptr;
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
  return may_allocate() ? counted(__real_calloc(count, size)) : nullptr;
}

void* __wrap_realloc(void* block, std::size_t size) {
  // As with a real failed realloc, the old block stays valid and counted.
  if (!may_allocate()) return nullptr;
  void* moved = __real_realloc(block, size);
  // Only a null block makes this a new allocation; resizing leaves the live count unchanged.
  if (block == nullptr) return counted(moved);
  return moved;
}

void __wrap_free(void* block) {
  if (block != nullptr) --live;
  __real_free(block);
}

}  // extern "C"

// The replaceable global operators, so that the standard library's own
// containers and strings fail too.
void* operator new(std::size_t size) {
  if (!may_allocate()) throw std::bad_alloc();
  // Calls the real malloc directly so that one new counts once. Size 0 becomes 1 because operator
  // new must not return null.
  void* block = counted(__real_malloc(size == 0 ? 1 : size));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (!may_allocate()) return nullptr;
  return counted(__real_malloc(size == 0 ? 1 : size));
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}

void operator delete(void* block) noexcept {
  if (block != nullptr) --live;
  __real_free(block);
}

void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  operator delete(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  operator delete(block);
}
