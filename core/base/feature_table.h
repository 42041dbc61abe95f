// Which architectures know a target feature by name, from which compiler on
// the standard library detects it at run time and `#[target_feature]`
// accepts it on stable, and which features the compiler enables with it.
// The run-time checks (the dispatcher's and the test guard's) ask this for
// every feature: a feature is detected only under the `target_arch` whose
// macro accepts it on the compiler in use, and elsewhere counts only when
// the build enables it.
#pragma once

#include "tokens/text.h"

namespace lunvek {

// The architectures with a stable detection macro: x86 (`target_arch` "x86"
// or "x86_64", `is_x86_feature_detected!`), AArch64, RISC-V ("riscv32",
// "riscv64"), LoongArch ("loongarch64") and s390x, the last four through
// `std::arch::is_<arch>_feature_detected!`.
enum class FeatureArch : unsigned char {
  x86,
  aarch64,
  riscv,
  loongarch,
  s390x
};

inline constexpr FeatureArch feature_arches[] = {
    FeatureArch::x86, FeatureArch::aarch64, FeatureArch::riscv,
    FeatureArch::loongarch, FeatureArch::s390x};

enum class FeatureKnown : unsigned char {
  unknown,       // the compiler does not know it for this architecture
  compile_time,  // known, but no stable run-time detection on this compiler
  detected,      // the stable detection macro accepts it
};

// The minor version of the Rust compiler the crate is built for, which the
// build script passes as LUNVEK_RUSTC_MINOR; without it (the C++ tests and
// lunvek-expand) the newest.
[[nodiscard]] unsigned compiler_minor();

[[nodiscard]] FeatureKnown feature_known(FeatureArch arch, Text feature,
                                         unsigned rustc_minor);

// Whether the compiler accepts the feature on stable both in
// `#[target_feature(enable = ...)]` and in the detection macro.
[[nodiscard]] bool feature_stable(FeatureArch arch, Text feature,
                                  unsigned rustc_minor);

// Every other feature the compiler enables along with `feature` (its
// implications, followed to the end), names separated by single spaces;
// empty for none and for an unknown name.
[[nodiscard]] Text feature_implies(FeatureArch arch, Text feature);

}  // namespace lunvek
