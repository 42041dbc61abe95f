/*
 * Interns byte strings in a hash table with linear probing. `code_of` finds a key's slot, or
 * appends the bytes to the arena and a record to `keys_`, whose index is the code. `grow` refills
 * the slots from the hashes in those records, so codes never change and no key is hashed again for
 * it.
 */
#include "host/key_table.h"

#include "tokens/call_aborted.h"

namespace lunvek::wire {
namespace {

std::uint64_t hash_of(std::string_view key) {
  // FNV-1a: the keys are short, and a few collisions cost little.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::uint32_t KeyTable::code_of(std::string_view key) {
  // At most half the slots are in use, so the probe always meets an empty one. With 64 slots and
  // 32 keys, 33 * 2 is over 64 and the table grows to 128, even if this key is already known.
  if ((keys_.size() + 1) * 2 > slots_.size()) grow();
  std::uint64_t hash = hash_of(key);
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    std::uint32_t slot = slots_[at];
    if (slot == 0) {
      if (arena_.size() + key.size() > UINT32_MAX ||
          keys_.size() >= UINT32_MAX - 1) {
        internal_error("output too large to encode");
      }
      keys_.push_back({hash, static_cast<std::uint32_t>(arena_.size()),
                       static_cast<std::uint32_t>(key.size())});
      arena_.append(key);
      // The record is already in `keys_`, so its size is the new code plus one, and 0 stays free
      // to mean empty.
      slots_[at] = static_cast<std::uint32_t>(keys_.size());
      return slots_[at] - 1;
    }
    const Key& known = keys_[slot - 1];
    if (known.hash == hash &&
        std::string_view(arena_).substr(known.offset, known.length) == key) {
      return slot - 1;
    }
  }
}

void KeyTable::grow() {
  // The size stays a power of two, which is what lets `size - 1` serve as a mask.
  std::size_t size = slots_.empty() ? 64 : slots_.size() * 2;
  slots_.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::uint32_t code = 0; code < keys_.size(); ++code) {
    std::size_t at = keys_[code].hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = code + 1;
  }
}

}  // namespace lunvek::wire
