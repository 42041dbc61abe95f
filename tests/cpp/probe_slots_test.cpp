#include "tokens/probe_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lunvek {
namespace {

// A set of numbers over ProbeSlots, its hash chosen by the test.
struct NumberSet {
  std::uint64_t (*hash)(std::uint32_t);
  std::vector<std::uint32_t> numbers;
  ProbeSlots slots{4};

  ProbeSlots::Found find(std::uint32_t number) const {
    return slots.find(hash(number), [&](std::uint32_t entry) {
      return numbers[entry] == number;
    });
  }
  void insert(std::uint32_t number) {
    slots.make_room(numbers.size(),
                    [&](std::size_t entry) { return hash(numbers[entry]); });
    ProbeSlots::Found found = find(number);
    ASSERT_EQ(found.entry, ProbeSlots::absent);
    slots.put(found, static_cast<std::uint32_t>(numbers.size()));
    numbers.push_back(number);
  }
};

// Through several growths, with every hash alike and with hashes whose low
// bits wrap the probe round the end of the slots.
TEST(ProbeSlots, FindsEveryEntryAcrossGrowthAndCollisions) {
  std::uint64_t (*hashes[])(std::uint32_t) = {
      [](std::uint32_t) -> std::uint64_t { return 7; },
      [](std::uint32_t n) -> std::uint64_t { return ~std::uint64_t{n}; },
  };
  for (auto hash : hashes) {
    NumberSet set{hash, {}};
    for (std::uint32_t n = 0; n < 100; ++n) set.insert(n * 3);
    for (std::uint32_t n = 0; n < 300; ++n) {
      ProbeSlots::Found found = set.find(n);
      if (n % 3 == 0) {
        EXPECT_EQ(found.entry, n / 3) << n;
      } else {
        EXPECT_EQ(found.entry, ProbeSlots::absent) << n;
      }
    }
  }
}

TEST(ProbeSlots, AnEmptyTableHoldsNothing) {
  ProbeSlots slots(16);
  EXPECT_EQ(slots.find(0, [](std::uint32_t) { return true; }).entry,
            ProbeSlots::absent);
}

}  // namespace
}  // namespace lunvek
