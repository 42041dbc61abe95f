#include "specialize/levels.h"

#include <gtest/gtest.h>

namespace lunvek {
namespace {

String joined(const Vec<String>& names) {
  String text;
  for (const String& name : names) {
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

Vec<String> list(std::initializer_list<const char*> names) {
  Vec<String> out;
  for (const char* name : names) out.emplace_back(name);
  return out;
}

TEST(Levels, ExpandToWhatTheCompilerAccepts) {
  struct Case {
    std::initializer_list<const char*> names;
    unsigned minor;
    const char* expanded;
    bool unavailable;
  };
  const Case cases[] = {
      // lahfsahf is never accepted; cmpxchg16b, f16c and movbe not by 1.63.
      {{"x86-64-v2"}, 95, "cmpxchg16b,popcnt,sse3,sse4.1,sse4.2,ssse3", false},
      {{"x86-64-v2"}, 63, "popcnt,sse3,sse4.1,sse4.2,ssse3", false},
      {{"x86-64-v3"},
       63,
       "popcnt,sse3,sse4.1,sse4.2,ssse3,avx,avx2,bmi1,bmi2,fma,lzcnt,xsave",
       false},
      // Combined with other names, each name once, in the order written.
      {{"sse3", "x86-64-v2", "vpclmulqdq", "popcnt"},
       95,
       "sse3,cmpxchg16b,popcnt,sse4.1,sse4.2,ssse3,vpclmulqdq",
       false},
      // v4 without the AVX-512 features is no v4.
      {{"x86-64-v4"},
       89,
       "cmpxchg16b,popcnt,sse3,sse4.1,sse4.2,ssse3,avx,avx2,bmi1,bmi2,f16c,"
       "fma,lzcnt,movbe,xsave,avx512f,avx512bw,avx512cd,avx512dq,avx512vl",
       false},
      {{"x86-64-v4", "sse2"}, 88, nullptr, true},
      // Names that are no level pass through: the compiler judges them.
      {{"x86-64-v1"}, 95, "x86-64-v1", false},
      {{"X86-64-V2"}, 95, "X86-64-V2", false},
      {{}, 95, "", false},
  };
  for (const Case& c : cases) {
    LevelExpansion expansion = expand_levels(list(c.names), c.minor);
    EXPECT_EQ(expansion.unavailable, c.unavailable) << c.minor;
    if (c.expanded != nullptr) {
      EXPECT_EQ(joined(expansion.names), c.expanded) << c.minor;
    }
  }
}

}  // namespace
}  // namespace lunvek
