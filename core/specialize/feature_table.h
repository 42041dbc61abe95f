// Which architectures know a target feature by name, and on which of them
// the standard library detects it at run time on the stable compiler. The
// dispatcher asks this for every feature of every entry: a feature is
// detected only under the `target_arch` whose macro accepts it, and
// elsewhere counts only when the build enables it.
#pragma once

#include "tokens/text.h"

namespace lunvek {

// The architectures with a stable detection macro: x86 (`target_arch` "x86"
// or "x86_64", `is_x86_feature_detected!`) and AArch64
// (`std::arch::is_aarch64_feature_detected!`).
enum class FeatureArch : unsigned char { x86, aarch64 };

enum class FeatureKnown : unsigned char {
  unknown,       // the compiler does not know it for this architecture
  compile_time,  // known, but no stable run-time detection
  detected,      // the stable detection macro accepts it
};

[[nodiscard]] FeatureKnown feature_known(FeatureArch arch, Text feature);

}  // namespace lunvek
