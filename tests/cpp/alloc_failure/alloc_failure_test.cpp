// Every allocation of a representative call of each macro made to fail in
// turn, through the C ABI as the compiler's adapter calls it: each call must
// end with the out-of-memory message or with exactly the output of a call
// that had all its memory, and leave nothing allocated behind. Then the same
// with every allocation after the failed one failing too, where the
// message itself may be lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "checks/mock_host.h"
#include "checks/token_text.h"
#include "entry/entry_points.h"
#include "failing_allocator.h"
#include "host/c_abi.h"

namespace lunvek {
namespace {

using testing::FailuresPaused;

constexpr std::string_view out_of_memory = "lunvek: out of memory";

struct Case {
  const char* what;
  MacroId macro;
  const char* args;
  const char* item;
  // Names only the deepest paths the case is for make (the local trait of
  // a method naming an associated type, the dispatcher), so that a change
  // of input or rewrite cannot leave them untried unnoticed.
  std::vector<std::string_view> made_names;
};

const Case cases[] = {
    {"module with impls",
     MacroId::unsafe_target_feature,
     "\"avx2\"",
     R"(pub mod simd {
          #![allow(dead_code)]
          use core::ops::Add;
          pub struct Lanes<T>(pub [T; 4]);
          /// Sums lane by lane.
          #[inline]
          pub fn add<T: Copy + Add<Output = T>>(a: [T; 4], b: [T; 4]) -> [T; 4]
          where T: Default {
              let mut out = [T::default(); 4];
              for i in 0..4 { out[i] = a[i] + b[i]; }
              out
          }
          impl<T: Copy> Lanes<T> {
              pub fn first(&self) -> T { self.0[0] }
              pub unsafe fn raw(self: &Self, (i, _): (usize, u8)) -> T { self.0[i] }
              fn each<F: FnMut(T)>(&mut self, mut f: F) { for x in self.0 { f(x) } }
          }
          impl<T: Copy + Default> Default for Lanes<T> {
              fn default() -> Self { Lanes([T::default(); 4]) }
          }
          impl<T: Copy + Add<Output = T>> Add for Lanes<T> {
              type Output = Self;
              fn add(self, o: Self) -> Self::Output {
                  let lanes: [T; 4] = add(self.0, o.0);
                  let sum: Self::Output = Lanes(lanes);
                  sum
              }
          }
          impl Iterator for Lanes<u8> {
              type Item = u8;
              fn next(&mut self) -> Option<Self::Item> { None }
          }
          const fn refused() {}
          mod inner { pub(super) fn g(x: &mut u8) -> &mut u8 { x } }
        })",
     {"_impl_add", "_impl_next"}},
    {"specialisation with markers and a dispatcher",
     MacroId::unsafe_target_feature_specialize,
     R"("sse2", conditional("avx2", unix), dispatch)",
     R"(pub mod simd {
          #[for_target_feature("sse2")]
          pub const WIDTH: usize = 16;
          #[for_target_feature("avx2")]
          pub const WIDTH: usize = 32;
          #[for_target_feature("avx2")]
          impl super::Lanes { pub fn sum(&self) -> u32 { self.0.iter().sum() } }
          pub fn sum<T: Copy + Into<u32>>(values: &[T], start: u32) -> u32 {
              values.iter().fold(start, |acc, &v| acc + v.into())
          }
        })",
     {"__DISPATCH_CHOICE__"}},
};

struct Outcome {
  int status = LUNVEK_FAILED;
  std::string bytes;
  bool fired = false;
  long leaked = 0;
  std::size_t allocations = 0;
};

// The host's own allocations never fail: its out-of-memory ends the
// process, not the call.
int load_unfailing(void* context, std::uint32_t handle, std::uint32_t mode,
                   const std::uint8_t** data, std::size_t* len) {
  FailuresPaused paused;
  return fuzz::MockHost::load(context, handle, mode, data, len);
}

// One call through the C ABI with a host of its own, on a thread of its
// own: the core's per-thread cache of parsed output templates starts empty,
// so its filling fails too, and is freed when the thread ends. `fail_at` 0
// fails nothing.
Outcome call(const Case& c, std::size_t fail_at, bool persistent) {
  Outcome outcome;
  // Room for the output before counting, so keeping it allocates nothing.
  outcome.bytes.reserve(1u << 20);
  long before = testing::live_allocations();
  std::thread thread([&] {
    TokenBuffer buffer;
    fuzz::Lexed args = fuzz::lex_text(c.args, buffer);
    fuzz::Lexed item = fuzz::lex_text(c.item, buffer);
    EXPECT_TRUE(args.result.ok && item.result.ok);
    fuzz::MockHost host(buffer);
    std::string args_message = host.encode(buffer.ids(args.result.tokens));
    std::string item_message = host.encode(buffer.ids(item.result.tokens));
    lunvek_buffer out{nullptr, 0};
    std::size_t start = testing::allocations_made();
    if (fail_at != 0) testing::fail_allocation(fail_at, persistent);
    outcome.status =
        lunvek_call(static_cast<std::uint32_t>(c.macro),
                    reinterpret_cast<const std::uint8_t*>(args_message.data()),
                    args_message.size(),
                    reinterpret_cast<const std::uint8_t*>(item_message.data()),
                    item_message.size(), &host, load_unfailing, &out);
    testing::stop_failing();
    outcome.fired = testing::failure_fired();
    outcome.allocations = testing::allocations_made() - start;
    outcome.bytes.assign(reinterpret_cast<const char*>(out.data), out.len);
    lunvek_free(&out);
  });
  thread.join();
  outcome.leaked = testing::live_allocations() - before;
  return outcome;
}

TEST(AllocationFailure, EveryAllocationOfEachMacroFailedInTurn) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome full = call(c, 0, false);
    ASSERT_EQ(full.status, LUNVEK_OK) << full.bytes;
    ASSERT_EQ(full.leaked, 0);
    ASSERT_GT(full.allocations, 10u);
    for (std::string_view name : c.made_names) {
      EXPECT_NE(full.bytes.find(name), std::string::npos) << name;
    }
    for (bool persistent : {false, true}) {
      std::size_t failed_calls = 0;
      for (std::size_t n = 1; n <= full.allocations + 1; ++n) {
        Outcome outcome = call(c, n, persistent);
        SCOPED_TRACE("allocation " + std::to_string(n) +
                     (persistent ? " and after" : " alone"));
        EXPECT_EQ(outcome.leaked, 0);
        if (outcome.status == LUNVEK_OK) {
          EXPECT_EQ(outcome.bytes, full.bytes);
          continue;
        }
        ++failed_calls;
        EXPECT_TRUE(outcome.fired);
        // With every allocation failing, even the message's copy may fail.
        if (!(persistent && outcome.bytes.empty())) {
          EXPECT_EQ(outcome.bytes, out_of_memory);
        }
        if (::testing::Test::HasFailure()) return;
      }
      // The host's allocations never fail, so not every point fails the
      // call; most do.
      EXPECT_GT(failed_calls, full.allocations / 2);
      std::printf("%s, %s: %zu allocation points tried, %zu calls failed\n",
                  c.what, persistent ? "each and after" : "each alone",
                  full.allocations, failed_calls);
    }
  }
}

}  // namespace
}  // namespace lunvek
