// The layout of a wire-target input, shared by the check and the seed maker:
//
//   u8  macro id (low bit)
//   u32 length, then the argument message
//   u32 length, then the item message
//   then the loader's answers, in the order the core asks: each a u32
//   length and the message; once they run out the loader fails.
//
// Lengths are little-endian and clamped to what is left of the input.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lunvek::fuzz {

struct WireInput {
  std::uint32_t macro = 0;
  std::span<const std::uint8_t> args;
  std::span<const std::uint8_t> item;
  std::vector<std::span<const std::uint8_t>> answers;
};

WireInput read_wire_input(std::span<const std::uint8_t> data);

std::string write_wire_input(std::uint32_t macro, const std::string& args,
                             const std::string& item,
                             const std::vector<std::string>& answers);

}  // namespace lunvek::fuzz
