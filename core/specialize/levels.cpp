/*
 * Rewrites a list of names so that each level gives way to the accepted features of itself and the
 * levels below it, while other names pass through. Names already gathered are skipped, so the
 * result keeps the order of first appearance.
 */
#include "specialize/levels.h"

#include "base/feature_table.h"
#include "tokens/slice.h"

namespace lunvek {
namespace {

struct Level {
  Text name;
  const Text* features;
  std::size_t count;
  // The features without which the level means nothing on a compiler.
  bool all_needed;
};

// Each level's list is the one below's plus these.
constexpr Text v2[] = {"cmpxchg16b", "lahfsahf", "popcnt", "sse3",
                       "sse4.1",     "sse4.2",   "ssse3"};
constexpr Text v3[] = {"avx", "avx2",  "bmi1",  "bmi2", "f16c",
                       "fma", "lzcnt", "movbe", "xsave"};
constexpr Text v4[] = {"avx512f", "avx512bw", "avx512cd", "avx512dq",
                       "avx512vl"};

// Expansion takes the rows from the first up to the named one, so a level must stand after those
// it includes.
constexpr Level levels[] = {
    {"x86-64-v2", v2, count_of(v2), false},
    {"x86-64-v3", v3, count_of(v3), false},
    {"x86-64-v4", v4, count_of(v4), true},
};

void add_once(Vec<String>& names, Text name) {
  for (const String& n : names) {
    if (n == name) return;
  }
  names.emplace_back(name);
}

}  // namespace

LevelExpansion expand_levels(const Vec<String>& names, unsigned rustc_minor) {
  LevelExpansion expansion;
  for (const String& name : names) {
    std::size_t level = 0;
    while (level < count_of(levels) && levels[level].name != name) {
      ++level;
    }
    if (level == count_of(levels)) {
      add_once(expansion.names, name.view());
      continue;
    }
    // For x86-64-v3 the index is 1, so the seven v2 names are tried first and then the nine of v3.
    for (std::size_t below = 0; below <= level; ++below) {
      const Level& l = levels[below];
      for (std::size_t f = 0; f < l.count; ++f) {
        if (feature_stable(FeatureArch::x86, l.features[f], rustc_minor)) {
          add_once(expansion.names, l.features[f]);
        } else if (l.all_needed) {
          expansion.unavailable = true;
        }
      }
    }
  }
  return expansion;
}

}  // namespace lunvek
