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
  for (const Case& c : cases) {
    EXPECT_EQ(feature_known(c.arch, c.feature), c.known) << c.feature;
  }
}

}  // namespace
}  // namespace lunvek
