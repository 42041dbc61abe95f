#include "syntax/visibility.h"

namespace lunvek {
namespace {

// Whether the contents of the group after `pub` make a restriction.
bool is_restriction(TokenBuffer& buffer, TokenId group) {
  Cursor inner = Cursor::inside(buffer, group);
  if (inner.remaining() == 1) {
    return inner.is_ident("crate") || inner.is_ident("self") ||
           inner.is_ident("super");
  }
  return inner.remaining() > 1 && inner.is_ident("in");
}

// `pub` and its restriction from the cursor, when they are there.
bool eat_pub(Cursor& cursor) {
  if (!cursor.eat_ident("pub")) return false;
  if (cursor.is_group(Delimiter::parenthesis) &&
      is_restriction(cursor.buffer(), cursor.peek())) {
    cursor.advance();
  }
  return true;
}

// An invisible group holding exactly a visibility, or nothing at all.
bool is_visibility_group(TokenBuffer& buffer, TokenId group) {
  Cursor inner = Cursor::inside(buffer, group);
  eat_pub(inner);
  return inner.at_end();
}

}  // namespace

TokenRange parse_visibility(Cursor& cursor) {
  std::uint32_t start = cursor.position();
  if (!eat_pub(cursor) && cursor.is_group(Delimiter::none) &&
      is_visibility_group(cursor.buffer(), cursor.peek())) {
    cursor.advance();
  }
  return cursor.since(start);
}

}  // namespace lunvek
