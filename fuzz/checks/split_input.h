// How the macro targets cut one fuzz input into the two streams of a call.
#pragma once

#include <string>
#include <string_view>

#include "entry/entry_points.h"
#include "fuzz_checks.h"

namespace lunvek::fuzz {

// The argument text runs up to the first 0xFF byte (which no Rust source
// holds), the item text after it; without one, the arguments are empty.
struct SplitInput {
  std::string_view args;
  std::string_view item;
};

inline SplitInput split_input(Input data) {
  std::string_view text(reinterpret_cast<const char*>(data.data()),
                        data.size());
  std::size_t cut = text.find('\xff');
  if (cut == std::string_view::npos) return {{}, text};
  return {text.substr(0, cut), text.substr(cut + 1)};
}

// Runs `check` for each macro on the split input and returns the first
// failure, or nothing.
inline std::string check_each_macro(Input data,
                                    std::string (*check)(SplitInput, MacroId)) {
  SplitInput input = split_input(data);
  for (MacroId macro : {MacroId::unsafe_target_feature,
                        MacroId::unsafe_target_feature_specialize}) {
    std::string broken = check(input, macro);
    if (!broken.empty()) return broken;
  }
  return {};
}

}  // namespace lunvek::fuzz
