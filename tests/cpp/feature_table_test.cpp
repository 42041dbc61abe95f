/*
 * Checks the lookups that tell how far a target feature can be used: whether its name is known and
 * detectable at run time, whether it is stable at a given compiler version, and which features it
 * brings with it. A lookup takes an architecture and an exact name, and all but the implication
 * one also take the compiler's minor version. The tests share no state, so they can run in any
 * order.
 */
#include "base/feature_table.h"

#include <gtest/gtest.h>

namespace lunvek {
namespace {

TEST(FeatureKnown, EachArchitectureByItsOwnTable) {
  struct Case {
    FeatureArch arch;
    const char* feature;
    FeatureKnown known;
  };
  // Neighbours in byte order catch a search that stops at a prefix or a near match: `sse4.1` sorts
  // before `sse4a` because `.` is below `a`, and `sve-b16b16` falls between `sve` and `sve2-aes`.
  const Case cases[] = {
      // The ends of each table, and names that sort next to others.
      {FeatureArch::x86, "adx", FeatureKnown::detected},
      {FeatureArch::x86, "xsaves", FeatureKnown::detected},
      {FeatureArch::x86, "sse4.1", FeatureKnown::detected},
      {FeatureArch::x86, "sse4a", FeatureKnown::detected},
      {FeatureArch::x86, "avx512f", FeatureKnown::detected},
      {FeatureArch::aarch64, "aes", FeatureKnown::detected},
      {FeatureArch::aarch64, "wfxt", FeatureKnown::compile_time},
      {FeatureArch::aarch64, "sve", FeatureKnown::detected},
      {FeatureArch::aarch64, "sve-b16b16", FeatureKnown::compile_time},
      {FeatureArch::aarch64, "sve2-aes", FeatureKnown::detected},
      // Known to the compiler, without stable detection.
      {FeatureArch::x86, "amx-tile", FeatureKnown::compile_time},
      {FeatureArch::x86, "crt-static", FeatureKnown::compile_time},
      {FeatureArch::aarch64, "sme", FeatureKnown::compile_time},
      // Names of one architecture, or of none.
      {FeatureArch::x86, "neon", FeatureKnown::unknown},
      {FeatureArch::aarch64, "avx2", FeatureKnown::unknown},
      {FeatureArch::aarch64, "sm4", FeatureKnown::detected},
      {FeatureArch::x86, "sm4", FeatureKnown::detected},
      {FeatureArch::x86, "", FeatureKnown::unknown},
      {FeatureArch::x86, "AVX2", FeatureKnown::unknown},
      {FeatureArch::x86, "zzz", FeatureKnown::unknown},
  };
  // The version stays at 95, so only architecture and name vary between cases.
  for (const Case& c : cases) {
    EXPECT_EQ(feature_known(c.arch, c.feature, 95), c.known) << c.feature;
  }
}

TEST(FeatureKnown, DetectionByCompilerVersion) {
  struct Case {
    FeatureArch arch;
    const char* feature;
    unsigned minor;
    FeatureKnown known;
  };
  // Pairs one version apart pin the exact boundary: `zba` must change between 77 and 78, so an
  // off-by-one either way fails a case. Version 0 still gives `compile_time`, not `unknown`,
  // because the name itself is found.
  const Case cases[] = {
      // Accepted by the oldest supported compiler's macro.
      {FeatureArch::x86, "avx2", 63, FeatureKnown::detected},
      {FeatureArch::x86, "cmpxchg16b", 63, FeatureKnown::detected},
      // First accepted later.
      {FeatureArch::x86, "movbe", 63, FeatureKnown::compile_time},
      {FeatureArch::x86, "movbe", 95, FeatureKnown::detected},
      {FeatureArch::riscv, "zba", 77, FeatureKnown::compile_time},
      {FeatureArch::riscv, "zba", 78, FeatureKnown::detected},
      {FeatureArch::loongarch, "lasx", 88, FeatureKnown::compile_time},
      {FeatureArch::loongarch, "lasx", 89, FeatureKnown::detected},
      {FeatureArch::s390x, "vector", 92, FeatureKnown::compile_time},
      {FeatureArch::s390x, "vector", 93, FeatureKnown::detected},
      // Never stable in the macro.
      {FeatureArch::riscv, "v", 95, FeatureKnown::compile_time},
      {FeatureArch::riscv, "f", 95, FeatureKnown::compile_time},
      {FeatureArch::x86, "lahfsahf", 95, FeatureKnown::compile_time},
      // An unknown compiler version detects nothing.
      {FeatureArch::x86, "sse2", 0, FeatureKnown::compile_time},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(feature_known(c.arch, c.feature, c.minor), c.known)
        << c.feature << " on 1." << c.minor;
  }
}

TEST(FeatureStable, NeedsTheAttributeAndTheMacro) {
  // The macro of 1.63 knows cmpxchg16b and f16c; the attribute does not.
  EXPECT_FALSE(feature_stable(FeatureArch::x86, "cmpxchg16b", 63));
  EXPECT_FALSE(feature_stable(FeatureArch::x86, "f16c", 63));
  // At 63 the macro already detects this name, so the refusal above comes from the attribute
  // alone; by 95 both accept it.
  EXPECT_TRUE(feature_stable(FeatureArch::x86, "cmpxchg16b", 95));
  EXPECT_FALSE(feature_stable(FeatureArch::x86, "avx512f", 88));
  EXPECT_TRUE(feature_stable(FeatureArch::x86, "avx512f", 89));
  // Here the macro side refuses: detection is still `compile_time` at 95.
  EXPECT_FALSE(feature_stable(FeatureArch::x86, "lahfsahf", 95));
  EXPECT_FALSE(feature_stable(FeatureArch::x86, "nonsense", 95));
}

// The result is one string compared whole, so order and spacing count: names in byte order, one
// space apart, without the feature asked about.
TEST(FeatureImplies, TheCompilersImplicationsToTheEnd) {
  EXPECT_EQ(feature_implies(FeatureArch::x86, "avx2"),
            "avx sse sse2 sse3 sse4.1 sse4.2 ssse3");
  EXPECT_EQ(feature_implies(FeatureArch::x86, "sse"), "");
  EXPECT_EQ(feature_implies(FeatureArch::aarch64, "sve2"), "neon sve");
  // The same name on two architectures implies each one's own.
  EXPECT_EQ(feature_implies(FeatureArch::x86, "aes"), "sse sse2");
  EXPECT_EQ(feature_implies(FeatureArch::aarch64, "aes"), "neon");
  // An unknown name gives the same empty string as `sse`, which implies nothing, so callers cannot
  // tell the two apart from this result.
  EXPECT_EQ(feature_implies(FeatureArch::x86, "nonsense"), "");
}

}  // namespace
}  // namespace lunvek
