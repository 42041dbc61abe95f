// A stream that must be exactly one string literal, plain or raw (the
// argument of an attribute, a marker or a specialisation entry).
#include "syntax/expect.h"
#include "syntax/parse.h"
#include "syntax/scan.h"

namespace lunvek {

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

}  // namespace lunvek
