// The one place where "expected ..." messages are made. Every parse step
// that can fail goes through a Lookahead (which records what it tried, so the
// message writes itself) or one of the expect_* helpers built on it:
//
//   expected `mod`                         a token stands where `mod` should
//   unexpected end of input, expected `mod`   the input ended (at scope_end)
//   expected `,`                           punctuation: no prefix, ever
//   expected `;` or curly braces           two alternatives
//   expected one of: A, B, C               three or more, in the order tried
//   unexpected token                       left over after a whole stream
//   unexpected token, expected `)`         left over inside a group
//
// Spans: the token that stands there (a group's opening delimiter), or the
// cursor's scope_end when the input ended; left-over groups point at their
// whole span.
#pragma once

#include "base/error_value.h"
#include "tokens/cursor.h"
#include "tokens/option.h"
#include "tokens/small_vec.h"
#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {

// Where "expected ..." points when `token` stands there.
SpanId expected_span(const TokenBuffer& buffer, TokenId token);
// Where "unexpected token" points when `token` is left over.
SpanId unexpected_span(const TokenBuffer& buffer, TokenId token);

// A plain or raw string literal: the only literals a string argument takes.
bool is_string_literal(const TokenBuffer& buffer, TokenId token);

// "parentheses", "square brackets" or "curly braces".
Text delimiter_name(Delimiter delimiter);

// The alternatives tried at one position. Each peek records its
// expectation whether or not it matches; error() is meant for when none did.
class Lookahead {
 public:
  explicit Lookahead(const Cursor& cursor) : cursor_(cursor) {}

  // A plain (not raw) identifier with this text, written "`text`".
  bool keyword(Text text);
  // Joined punctuation such as "," or "->", written "`->`".
  bool punct(Text chars);
  // An identifier that is not a keyword, or a raw one: "identifier".
  bool name();
  // Any identifier token, keywords included: "identifier".
  bool any_ident();
  // A plain or raw string literal: "string literal".
  bool string_literal();
  bool group(Delimiter delimiter);
  // An expectation checked by the caller, such as "item" or "type".
  void add(Text written, bool punctuation = false);

  [[nodiscard]] ErrorValue error() const;

 private:
  // The texts are only looked at for an error, so they are kept as given:
  // every caller passes text that outlives the lookahead (literals, or the
  // caller's own string).
  struct Expected {
    Text text;
    bool backticks = false;
    bool punctuation = false;
    [[nodiscard]] String written() const;
  };
  void add(Expected expected);
  Cursor cursor_;
  // The alternatives tried, in order: a parse tries a few at each point,
  // which take no allocation.
  SmallVec<Expected, 8> tried_;
};

// Each consumes what it names and returns its (first) token, or fails with
// the message of a one-alternative Lookahead.
Result<TokenId> expect_keyword(Cursor& cursor, Text text);
Result<TokenId> expect_punct(Cursor& cursor, Text chars);
Result<TokenId> expect_name(Cursor& cursor);
Result<TokenId> expect_group(Cursor& cursor, Delimiter delimiter);
Result<TokenId> expect_string_literal(Cursor& cursor);

// "expected WRITTEN" at the cursor, by the rules above.
ErrorValue expected_here(const Cursor& cursor, Text written,
                         bool punctuation = false);

// After a whole stream: "unexpected token" at the first left-over token.
Status expect_end(const Cursor& cursor);
// After the contents of a group parsed on its own: "unexpected token,
// expected `)`" (or `]`, `}`) at the first left-over token.
Status expect_group_end(const Cursor& cursor, Delimiter delimiter);

}  // namespace lunvek
