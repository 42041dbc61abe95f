/*
 * Recognises elements and finds item ends within one run of trees. The scan holds the caller's
 * cursor by reference, so stepping it moves that cursor too, while the lookups take a const cursor
 * and unwrap fragments through a separate one.
 */
#include "syntax/scan.h"

namespace lunvek {

bool TopLevelScan::at_closing_angle() const {
  const TokenBuffer& buffer = cursor_.buffer();
  if (!is_punct_char(buffer, cursor_.peek(), '>')) return false;
  // An arrow's first character is joint: `->` leaves the depth alone, while in `- >` the `>`
  // closes.
  bool arrow = (is_punct_char(buffer, previous_, '-') ||
                is_punct_char(buffer, previous_, '=')) &&
               buffer[previous_].spacing() == Spacing::joint;
  return !arrow;
}

void TopLevelScan::step() {
  TokenId token = cursor_.peek();
  if (token == no_token) return;
  if (at_closing_angle()) {
    // An unmatched `>` leaves the unsigned depth at 0 instead of wrapping.
    if (depth_ > 0) --depth_;
  } else if (is_punct_char(cursor_.buffer(), token, '<')) {
    ++depth_;
  }
  previous_ = token;
  cursor_.advance();
}

Option<Cursor> inside_invisible(const Cursor& cursor, std::uint32_t ahead) {
  if (!cursor.is_group(Delimiter::none, ahead)) return nothing;
  Cursor inner = Cursor::inside(cursor.buffer(), cursor.peek(ahead));
  while (inner.remaining() == 1 && inner.is_group(Delimiter::none)) {
    inner = Cursor::inside(inner.buffer(), inner.peek());
  }
  return inner;
}

bool at_block(const Cursor& cursor) {
  if (cursor.is_group(Delimiter::brace)) return true;
  Option<Cursor> inner = inside_invisible(cursor);
  return inner && inner->remaining() == 1 && inner->is_group(Delimiter::brace);
}

bool at_lifetime(const Cursor& cursor, std::uint32_t ahead) {
  if (cursor.is_lifetime(ahead)) return true;
  Option<Cursor> inner = inside_invisible(cursor, ahead);
  // A lifetime is two trees, `'` and its identifier, so anything beside it in the group is
  // refused.
  return inner && inner->remaining() == 2 && inner->is_lifetime();
}

std::uint32_t lifetime_size(const Cursor& cursor, std::uint32_t ahead) {
  return cursor.is_lifetime(ahead) ? 2 : 1;
}

bool is_single_colon(const Cursor& cursor, TokenId previous) {
  if (!cursor.is_punct(":") || cursor.is_punct("::")) return false;
  const TokenBuffer& buffer = cursor.buffer();
  // The second half of `::` may itself be alone, so only the joint colon before it gives it away.
  return !(is_punct_char(buffer, previous, ':') &&
           buffer[previous].spacing() == Spacing::joint);
}

Result<TokenId> skip_to_item_end(Cursor& cursor, bool brace_ends) {
  TopLevelScan scan(cursor);
  while (!cursor.at_end()) {
    if (cursor.is_punct(";") ||
        (brace_ends && scan.at_top() && cursor.is_group(Delimiter::brace))) {
      return cursor.next();
    }
    scan.step();
  }
  // Reached only at the end of input with no terminator found.
  Lookahead lookahead(cursor);
  lookahead.punct(";");
  if (brace_ends) lookahead.group(Delimiter::brace);
  return lookahead.error();
}

}  // namespace lunvek
