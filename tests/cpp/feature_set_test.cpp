// FeatureSet: membership by exact text, at the sizes a specialised module
// reaches (the table grows several times).
#include "specialize/feature_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lunvek {
namespace {

TEST(FeatureSet, EmptyHoldsNothing) {
  FeatureSet set;
  EXPECT_FALSE(set.contains(""));
  EXPECT_FALSE(set.contains("avx2"));
}

TEST(FeatureSet, ExactTextOnly) {
  FeatureSet set;
  set.insert("avx2");
  set.insert("sse4.1");
  set.insert("avx2");  // twice is once
  for (const char* present : {"avx2", "sse4.1"}) {
    EXPECT_TRUE(set.contains(present)) << present;
  }
  for (const char* absent : {"AVX2", "avx", "avx2 ", "sse4", "sse4.2", ""}) {
    EXPECT_FALSE(set.contains(absent)) << absent;
  }
}

TEST(FeatureSet, ManyFeaturesThroughGrowth) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("f" + std::to_string(i));
  FeatureSet set;
  for (std::size_t i = 0; i < names.size(); i += 2) set.insert(names[i]);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(set.contains(names[i]), i % 2 == 0) << names[i];
  }
}

}  // namespace
}  // namespace lunvek
