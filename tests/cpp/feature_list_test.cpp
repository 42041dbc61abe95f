// The one reading of a feature literal: the names it lists, and the literal
// that generated attributes carry.
#include "syntax/feature_list.h"

#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "core_printing.h"
#include "snippet.h"

namespace lunvek {
namespace {

using testing::Snippet;

// The names as `a|b`, then ` => ` and the literal generated attributes
// carry when it is not the one written; or `MESSAGE at TEXT`.
std::string read(const char* literal) {
  Snippet snippet(literal);
  TokenId written = snippet.input()[0];
  Result<FeatureList> list = parse_feature_list(snippet.buffer(), written);
  if (!list) {
    return list.error().message + " at " + snippet.at(list.error().start);
  }
  std::string out;
  for (const String& name : list->names) {
    if (!out.empty()) out += '|';
    out += std::string(name.data(), name.size());
  }
  if (list->literal != written) {
    EXPECT_EQ(snippet.buffer()[list->literal].span,
              snippet.buffer()[written].span);
    Text text = snippet.buffer().text(list->literal);
    out += " => " + std::string(text.data(), text.size());
  }
  return out;
}

TEST(FeatureList, NamesAndTheLiteralGeneratedAttributesCarry) {
  struct Case {
    const char* literal;
    const char* expected;
  };
  const std::string empty_name =
      std::string(empty_feature_name_message) + " at ";
  const Case cases[] = {
      {R"("avx2")", "avx2"},
      {R"("avx2,fma")", "avx2|fma"},
      {R"("sse4.1")", "sse4.1"},
      {R"(r"avx2,fma")", "avx2|fma"},
      // Escapes are read; a value already in order keeps its literal.
      {R"("\x61vx2")", "avx2"},
      // Blanks around a name are not part of it.
      {R"("avx2, fma")", "avx2|fma => \"avx2,fma\""},
      {"\"avx2 ,\n\tfma \"", "avx2|fma => \"avx2,fma\""},
      // No feature at all: the literal as written.
      {R"("")", ""},
      {R"(" ")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(read(c.literal), c.expected);
  }
  const char* empty_names[] = {R"("avx2,,fma")", R"(",avx2")", R"("avx2,")",
                               R"("avx2, ,fma")", R"(",")"};
  for (const char* literal : empty_names) {
    SCOPED_TRACE(literal);
    EXPECT_EQ(read(literal), empty_name + literal);
  }
}

}  // namespace
}  // namespace lunvek
