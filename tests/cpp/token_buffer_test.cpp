/*
 * Checks how tokens come out of a template and out of plain text, and how a thrown exception
 * becomes the message of a failed call. Streams hold ids, so the tests read each token back
 * through the buffer that made it.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "tokens/call_aborted.h"
#include "tokens/cursor.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

TEST(Quote, JoinsAdjacentPunctuationAndBuildsGroups) {
  TokenBuffer buffer;
  TokenStream name{buffer.add_ident("f", false, 7)};
  TokenStream out;
  quote(buffer, out, "#[inline(always)] fn $name () -> u8 { ::core::x }",
        {{"name", name}});
  // The nine are `#`, `[..]`, `fn`, `f`, `()`, `-`, `>`, `u8` and `{..}`: a group counts as one
  // token, and `->` as two.
  ASSERT_EQ(out.size(), 9u);
  EXPECT_EQ(buffer[out[0]].kind, TokenKind::punct);
  EXPECT_EQ(buffer[out[1]].delimiter(), Delimiter::bracket);
  // The same id, so the substituted token is spliced in and not copied.
  EXPECT_EQ(out[3], name[0]);
  EXPECT_EQ(buffer[out[5]].spacing(), Spacing::joint);  // the `-` of `->`
  Cursor inner = Cursor::inside(buffer, out[8]);
  EXPECT_TRUE(inner.is_punct("::"));
  // Offset 2, because `::` takes up two tokens.
  EXPECT_TRUE(inner.is_ident("core", 2));
}

TEST(MakeIdent, RefusesInvalidAsciiTextWithTheQuotedName) {
  TokenBuffer buffer;
  try {
    make_ident(buffer, "_impl_r#f", 0);
    FAIL();
  } catch (const CallAborted& aborted) {
    EXPECT_EQ(aborted.message, "`\"_impl_r#f\"` is not a valid identifier");
  }
  EXPECT_TRUE(is_valid_ident_text("_"));
  EXPECT_TRUE(is_valid_ident_text("simd_avx2"));
  EXPECT_TRUE(is_valid_ident_text("caf\xc3\xa9"));  // left to the host
  EXPECT_FALSE(is_valid_ident_text("simd_sse4.1"));
  EXPECT_FALSE(is_valid_ident_text("1x"));
  EXPECT_FALSE(is_valid_ident_text(""));
  EXPECT_EQ(quoted_string("a\"b\\\t\x01"), "\"a\\\"b\\\\\\t\\u{1}\"");
}

// Both host boundaries (run_macro and lunvek_call) fail a call with this.
TEST(FailedCallMessage, NamesEveryKindOfException) {
  // failed_call_message takes no argument and reports the exception in flight, so it has to run
  // inside the handler.
  auto message_of = [](auto raise) {
    try {
      raise();
    } catch (...) {
      return std::string(failed_call_message());
    }
    return std::string("nothing thrown");
  };
  EXPECT_EQ(message_of([] { internal_error("token buffer is full"); }),
            "lunvek internal error: token buffer is full");
  EXPECT_EQ(message_of([] { throw CallAborted("`1x` is not valid"); }),
            "`1x` is not valid");
  EXPECT_EQ(message_of([] { throw std::bad_alloc(); }),
            "lunvek: out of memory");
  EXPECT_EQ(message_of([] { throw 1; }),
            "lunvek internal error: unexpected exception");
}

}  // namespace
}  // namespace lunvek
