// The x86-64 microarchitecture levels, which an entry or a marker may name
// among its features: "x86-64-v2", "x86-64-v3" and "x86-64-v4" stand for
// the psABI levels' feature lists, less what the compiler in use does not
// accept on stable in both `#[target_feature]` and
// `is_x86_feature_detected!` (the feature table says which).
#pragma once

#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {

struct LevelExpansion {
  Vec<String> names;  // levels replaced by their features, each name once
  // A level this compiler cannot build: "x86-64-v4" before the AVX-512
  // features are stable. Its copy and its dispatch branch are configured
  // away.
  bool unavailable = false;
};

[[nodiscard]] LevelExpansion expand_levels(const Vec<String>& names,
                                           unsigned rustc_minor);

}  // namespace lunvek
