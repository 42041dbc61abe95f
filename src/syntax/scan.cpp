/*
 * Walks an item's tokens while counting angle brackets, which are plain puncts and not groups, to
 * find where the item ends.
 */
#include "syntax/scan.h"

namespace lunvek {
namespace {

bool is_punct_char(const TokenBuffer& buffer, TokenId id, char c) {
  return id != no_token && buffer[id].kind == TokenKind::punct &&
         buffer.text(id)[0] == c;
}

}  // namespace

// The `>` of `->` or `=>` closes nothing; it is known by a joint `-` or `=` just before it.
bool TopLevelScan::at_closing_angle() const {
  const TokenBuffer& buffer = cursor_.buffer();
  if (!is_punct_char(buffer, cursor_.peek(), '>')) return false;
  bool arrow = (is_punct_char(buffer, previous_, '-') ||
                is_punct_char(buffer, previous_, '=')) &&
               buffer[previous_].spacing() == Spacing::joint;
  return !arrow;
}

void TopLevelScan::step() {
  TokenId token = cursor_.peek();
  if (token == no_token) return;
  if (at_closing_angle()) {
    // A stray `>` leaves the depth at zero.
    if (depth_ > 0) --depth_;
  } else if (is_punct_char(cursor_.buffer(), token, '<')) {
    ++depth_;
  }
  previous_ = token;
  cursor_.advance();
}

// Neither half of a `::` counts: the first is seen by looking ahead, the second by the joint colon
// in `previous`.
bool is_single_colon(const Cursor& cursor, TokenId previous) {
  if (!cursor.is_punct(":") || cursor.is_punct("::")) return false;
  const TokenBuffer& buffer = cursor.buffer();
  return !(is_punct_char(buffer, previous, ':') &&
           buffer[previous].spacing() == Spacing::joint);
}

Result<TokenId> skip_to_item_end(Cursor& cursor, bool brace_ends) {
  TopLevelScan scan(cursor);
  while (!cursor.at_end()) {
    // A `;` ends the item at any angle depth, a brace group only at the top, so `{ N }` in `Foo<{
    // N }>` is passed over.
    if (cursor.is_punct(";") ||
        (brace_ends && scan.at_top() && cursor.is_group(Delimiter::brace))) {
      return cursor.next();
    }
    scan.step();
  }
  Lookahead lookahead(cursor);
  lookahead.punct(";");
  if (brace_ends) lookahead.group(Delimiter::brace);
  return lookahead.error();
}

}  // namespace lunvek
