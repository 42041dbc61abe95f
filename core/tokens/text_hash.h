// A fast, non-cryptographic hash of text for the core's open-addressing
// tables (FNV-1a), continuing from `seed`.
#pragma once

#include <cstdint>

#include "tokens/text.h"

namespace lunvek {

inline constexpr std::uint64_t text_hash_seed = 14695981039346656037ull;

inline std::uint64_t text_hash(Text text, std::uint64_t seed = text_hash_seed) {
  std::uint64_t hash = seed;
  for (char c : text) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

}  // namespace lunvek
