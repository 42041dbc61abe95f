#include "tokens/vec.h"

#include <gtest/gtest.h>

#include <string>

namespace lunvek {
namespace {

// Strings longer than the small-string buffer own heap memory, so a missed
// destructor or a shallow copy shows under the sanitizer build.
std::string text(int i) {
  return "element number " + std::to_string(i) + " of the array";
}

TEST(Vec, ElementsSurviveGrowthCopiesAndMoves) {
  Vec<std::string> strings;
  for (int i = 0; i < 100; ++i) strings.push_back(text(i));
  strings.push_back(strings[0]);  // an element of its own, while it grows
  Vec<std::string> copy = strings;
  Vec<std::string> moved = std::move(strings);
  EXPECT_TRUE(strings.empty());
  ASSERT_EQ(moved.size(), 101u);
  EXPECT_EQ(moved[100], text(0));
  EXPECT_EQ(copy, moved);
  copy = moved;
  copy.pop_back();
  EXPECT_EQ(copy.back(), text(99));
  copy.emplace_back(3, 'x');
  EXPECT_EQ(copy.back(), "xxx");
}

TEST(Vec, AppendsRangesIncludingItsOwnElements) {
  Vec<unsigned> ids{1, 2, 3};
  for (int round = 0; round < 5; ++round) ids.append(ids.begin(), ids.end());
  ASSERT_EQ(ids.size(), 96u);
  EXPECT_EQ(ids[95], 3u);
  Vec<std::string> strings{text(1), text(2)};
  strings.append(strings.begin(), strings.end());
  EXPECT_EQ(strings, (Vec<std::string>{text(1), text(2), text(1), text(2)}));
}

TEST(Vec, ErasesResizesAndAssigns) {
  Vec<std::string> strings;
  for (int i = 0; i < 6; ++i) strings.push_back(text(i));
  strings.erase(strings.begin() + 1, strings.begin() + 3);
  strings.erase(strings.begin());
  EXPECT_EQ(strings, (Vec<std::string>{text(3), text(4), text(5)}));
  strings.resize(5, "new");
  EXPECT_EQ(strings[4], "new");
  strings.resize(40, strings[0]);  // an element of its own, while it grows
  EXPECT_EQ(strings[39], text(3));
  strings.resize(1);
  EXPECT_EQ(strings, Vec<std::string>{text(3)});
  Vec<unsigned> slots;
  slots.assign(4, 7);
  EXPECT_EQ(slots, (Vec<unsigned>{7, 7, 7, 7}));
  slots.clear();
  EXPECT_TRUE(slots.empty());
}

}  // namespace
}  // namespace lunvek
