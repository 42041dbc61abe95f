/*
 * Checks `is_path_eq`, which compares the path of an attribute with a text such as
 * `rustfmt::skip`. Each source is lexed into a fresh buffer, its outer attributes are parsed from
 * a cursor, and the path of the first one is compared; arguments or a value after the path play no
 * part.
 */
#include "syntax/path_match.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "syntax/parse.h"

namespace lunvek {
namespace {

// Whether the first attribute of `source` (an attribute and an item) has a
// path equal to `text`.
bool attribute_matches(const std::string& source, std::string_view text) {
  TokenBuffer buffer;
  SourceMap map(source);
  LexResult lexed = lex(source, buffer, map);
  EXPECT_TRUE(lexed.ok) << source;
  Cursor cursor(buffer, lexed.tokens, call_site_span);
  Result<Attributes> attrs = parse_outer_attributes(cursor);
  EXPECT_TRUE(attrs.ok() && !attrs->empty()) << source;
  return is_path_eq(buffer, (*attrs)[0].path, text);
}

TEST(IsPathEq, SegmentsInWrittenFormAgainstTextPieces) {
  struct Case {
    const char* attribute;
    const char* text;
    bool matches;
  };
  // The number of segments, their case and a raw prefix all count: `r#inline` equals only
  // `r#inline`. A leading `::` is ignored in the attribute but not in the text, and a text with an
  // empty piece, as in `a::::b`, matches nothing here.
  const Case cases[] = {
      {"#[rustfmt::skip]", "rustfmt::skip", true},
      {"#[::rustfmt::skip]", "rustfmt::skip", true},
      {"#[rustfmt]", "rustfmt::skip", false},
      {"#[rustfmt::skip::x]", "rustfmt::skip", false},
      {"#[skip]", "rustfmt::skip", false},
      {"#[Inline]", "inline", false},
      {"#[r#inline]", "inline", false},
      {"#[r#inline]", "r#inline", true},
      {"#[inline]", "", false},
      {"#[inline]", "::inline", false},
      {"#[inline]", "inline::", false},
      {"#[a::b]", "a::::b", false},
      {"#[for_target_feature(\"avx2\")]", "for_target_feature", true},
      {"#[lunvek::for_target_feature(\"avx2\")]", "for_target_feature", false},
      {"#[doc = \"x\"]", "doc", true},
      {"#[cfg(test)]", "cfg", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        attribute_matches(std::string(c.attribute) + " fn f() {}", c.text),
        c.matches)
        << c.attribute << " against \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace lunvek
