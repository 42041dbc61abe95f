// The slots of an open-addressing hash table whose entries the caller keeps
// in a list of its own, numbered from 0: a slot holds an entry's number + 1,
// or 0 when empty. Probing is linear and the slots stay at most half full,
// so a search soon meets an empty slot. The core's sets and interning
// tables probe through this rather than each by hand.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tokens/vec.h"

namespace lunvek {

class ProbeSlots {
 public:
  static constexpr std::uint32_t absent = UINT32_MAX;

  // An entry's number, or `absent` with the empty slot it would go in.
  struct Found {
    std::uint32_t entry;
    std::size_t slot;
  };

  // `first_size`, a power of two, is the slot count the first growth makes.
  explicit ProbeSlots(std::size_t first_size) : first_size_(first_size) {}

  // The entry on the probe path of `hash` that `is_it(entry)` accepts.
  template <typename IsIt>
  [[nodiscard]] Found find(std::uint64_t hash, IsIt is_it) const {
    if (slots_.empty()) return {absent, 0};
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      std::uint32_t slot = slots_[at];
      if (slot == 0) return {absent, at};
      if (is_it(slot - 1)) return {slot - 1, at};
    }
  }

  // Files entry `entry` in the empty slot a search just found for it.
  void put(Found found, std::uint32_t entry) { slots_[found.slot] = entry + 1; }

  // Makes room for one entry more than `count` (entries 0 to count - 1 are
  // filed); when that grows the slots, every entry is filed again by
  // `hash_of(entry)`. A search made before this may point at the wrong slot.
  template <typename HashOf>
  void make_room(std::size_t count, HashOf hash_of) {
    if ((count + 1) * 2 <= slots_.size()) return;
    slots_.assign(slots_.empty() ? first_size_ : slots_.size() * 2, 0);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t entry = 0; entry < count; ++entry) {
      std::size_t at = hash_of(entry) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = static_cast<std::uint32_t>(entry + 1);
    }
  }

 private:
  std::size_t first_size_;
  Vec<std::uint32_t> slots_;
};

}  // namespace lunvek
