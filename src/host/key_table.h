// Numbers byte strings: equal keys get equal codes, handed out 0, 1, 2, ...
// in order of first sight. The keys live in one arena, so numbering the
// millions of small keys of a large output allocates only as the arena and
// the slot array grow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek::wire {

class KeyTable {
 public:
  std::uint32_t code_of(std::string_view key);
  [[nodiscard]] std::uint32_t size() const {
    return static_cast<std::uint32_t>(keys_.size());
  }

 private:
  struct Key {
    std::uint64_t hash;
    std::uint32_t offset;
    std::uint32_t length;
  };

  void grow();

  std::string arena_;
  std::vector<Key> keys_;
  // Open addressing: code + 1 of the key in each slot, 0 for empty.
  std::vector<std::uint32_t> slots_;
};

}  // namespace lunvek::wire
