// The core's small types: Text, String, Slice and SmallVec (Vec has its
// own file).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "tokens/call_aborted.h"
#include "tokens/slice.h"
#include "tokens/small_vec.h"
#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {
namespace {

// A view of a String and a copy of a Text are taken only when asked for;
// the standard library's strings of outside callers convert as before.
static_assert(!std::is_convertible_v<String, Text>);
static_assert(!std::is_convertible_v<Text, String>);
static_assert(std::is_constructible_v<Text, const String&>);
static_assert(std::is_constructible_v<String, Text>);
static_assert(std::is_convertible_v<std::string, Text>);
static_assert(std::is_convertible_v<std::string_view, Text>);
static_assert(std::is_convertible_v<Text, std::string>);
static_assert(std::is_convertible_v<const char*, String>);

TEST(Text, ReadsWithinItsCharactersOnly) {
  constexpr Text text = "a::b";
  // The static_assert makes size and find run at compile time; find gives the index where the
  // match begins, 1 for `::` in `a::b`.
  static_assert(text.size() == 4 && text.find("::") == 1);
  struct Case {
    std::size_t position, count;
    const char* substr;
  };
  // A count past the end is cut to what is left, so (3, 99) gives `b`. A position at or past the
  // size of 4 gives an empty text, where std::string_view::substr would throw for 9.
  for (Case c : {Case{0, Text::npos, "a::b"}, Case{1, 2, "::"},
                 Case{3, 99, "b"}, Case{4, 1, ""}, Case{9, 1, ""}}) {
    EXPECT_EQ(text.substr(c.position, c.count), c.substr)
        << c.position << ", " << c.count;
  }
  EXPECT_EQ(text.find(':', 2), 2u);
  // A search that starts at the size has no characters left to look at.
  EXPECT_EQ(text.find("b", 4), Text::npos);
  EXPECT_EQ(text.rfind(':'), 2u);
  EXPECT_EQ(Text(nullptr), "");
  EXPECT_LT(Text("ab"), Text("b"));
  EXPECT_LT(Text("a"), Text("ab"));
  EXPECT_LT(Text("\x7f"), Text("\x80"));  // bytes compare unsigned
}

TEST(String, OwnsItsCopyAndJoinsTexts) {
  std::string source = "feature";
  String copy(Text{source});
  // Changing the source after the copy tells an owned copy from a view, which would now read
  // `Xeature`.
  source[0] = 'X';
  EXPECT_EQ(copy, "feature");
  String joined = "+" + copy + ", " + String("avx2") + '!';
  EXPECT_EQ(joined, "+feature, avx2!");
  joined += copy;
  joined += " ";
  EXPECT_EQ(joined.view(), "+feature, avx2!feature ");
  // The least int is written as a subtraction because the literal 2147483648 does not fit a 32-bit
  // int.
  EXPECT_EQ(to_string(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(to_string(0u), "0");
}

TEST(Slice, SubspanWithinBoundsAndAFailedCallOutside) {
  int numbers[] = {1, 2, 3, 4};
  Slice<int> all(numbers);
  struct Within {
    std::size_t offset, count, size;
  };
  // An offset equal to the size of 4 is within bounds when the count is 0 or `rest`; the empty
  // part then points one past the last element.
  for (Within c :
       {Within{0, Slice<int>::rest, 4}, Within{1, 2, 2}, Within{4, 0, 0},
        Within{4, Slice<int>::rest, 0}, Within{2, 2, 2}}) {
    Slice<int> part = all.subspan(c.offset, c.count);
    EXPECT_EQ(part.size(), c.size) << c.offset << ", " << c.count;
    EXPECT_EQ(part.data(), numbers + c.offset);
  }
  struct Outside {
    std::size_t offset, count;
  };
  // {3, 2} starts inside but would end at 5 of 4 elements. With an offset of 5, `rest` has no
  // valid start, so it must fail too and not give an empty slice.
  for (Outside c : {Outside{5, 0}, Outside{0, 5}, Outside{3, 2},
                    Outside{5, Slice<int>::rest}}) {
    try {
      (void)all.subspan(c.offset, c.count);
      ADD_FAILURE() << "no failure for " << c.offset << ", " << c.count;
    } catch (const CallAborted& aborted) {
      EXPECT_TRUE(aborted.message.starts_with(internal_error_prefix))
          << std::string(aborted.message);
    }
  }
}

TEST(SmallVec, KeepsOrderInlineAndAfterItSpills) {
  SmallVec<int, 4> values;
  for (int i = 0; i < 4; ++i) values.push_back(i);
  // Four elements fill the inline capacity exactly; only the fifth forces the move to the heap.
  EXPECT_FALSE(values.spilled());
  // An element of its own as it moves to the heap.
  values.push_back(values[0]);
  EXPECT_TRUE(values.spilled());
  for (int i = 5; i < 40; ++i) values.push_back(i);
  ASSERT_EQ(values.size(), 40u);
  // The pushed value was a reference into the vector's own storage, so it has to be read before
  // that storage is given up.
  EXPECT_EQ(values[4], 0);
  for (int i = 5; i < 40; ++i) EXPECT_EQ(values[i], i);
  int sum = 0;
  for (int value : values) sum += value;
  // The parts are 6 for 0 to 3, 0 for the copied element and 44 * 35 / 2 = 770 for 5 to 39, 776
  // together.
  EXPECT_EQ(sum, 0 + 1 + 2 + 3 + 0 + (5 + 39) * 35 / 2);
  values.pop_back();
  EXPECT_EQ(values.back(), 38);
  values.clear();
  EXPECT_TRUE(values.empty());
  values.push_back(7);
  EXPECT_EQ(values.size(), 1u);
  EXPECT_EQ(values.back(), 7);
}

}  // namespace
}  // namespace lunvek
