// A stream that must be exactly one string literal, plain or raw (the
// argument of an attribute or a specialisation entry), or a list of them
// (a marker's).
#include "syntax/expect.h"
#include "syntax/parse.h"
#include "syntax/scan.h"

namespace lunvek {
namespace {

// One literal at the cursor; a `$lit:literal` or `$e:expr` from a macro
// stands for the literal it holds.
Result<TokenId> string_literal_at(Cursor& cursor) {
  if (Option<Cursor> fragment = inside_invisible(cursor)) {
    if (fragment->remaining() == 1) {
      cursor.next();
      return expect_string_literal(*fragment);
    }
  }
  return expect_string_literal(cursor);
}

}  // namespace

Result<TokenId> parse_whole_string_literal(Cursor cursor) {
  // A `$lit:literal` or `$e:expr` from a macro: the literal it holds.
  if (cursor.remaining() == 1) {
    if (Option<Cursor> fragment = inside_invisible(cursor)) {
      if (fragment->remaining() == 1) cursor = *fragment;
    }
  }
  Result<TokenId> literal = expect_string_literal(cursor);
  if (!literal) return literal;
  if (Status error = expect_end(cursor)) return std::move(*error);
  return literal;
}

Result<Vec<TokenId>> parse_string_literal_list(Cursor cursor) {
  Vec<TokenId> literals;
  while (true) {
    Result<TokenId> literal = string_literal_at(cursor);
    if (!literal) return literal.take_error();
    literals.push_back(*literal);
    if (cursor.at_end()) break;
    if (Result<TokenId> comma = expect_punct(cursor, ","); !comma) {
      return comma.take_error();
    }
    if (cursor.at_end()) break;
  }
  return literals;
}

}  // namespace lunvek
