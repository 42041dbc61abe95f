/*
 * Cuts an item, attributes left out, down to the tokens before its first brace group, `;` or `=`:
 * `const N: usize = 4;` gives `const N: usize`.
 */
#include "syntax/item_head.h"

namespace lunvek {
namespace {

bool ends_head(const TokenBuffer& buffer, TokenId id) {
  const Token& token = buffer[id];
  if (token.kind == TokenKind::group) {
    return token.delimiter() == Delimiter::brace;
  }
  if (token.kind != TokenKind::punct) return false;
  Text text = buffer.text(id);
  return text == ";" || text == "=";
}

}  // namespace

TokenRange item_head(const TokenBuffer& buffer, const Item& item) {
  TokenRange rest = item.after_attrs;
  if (rest.empty()) return rest;
  // The first token belongs to the head whatever it is.
  std::uint32_t end = rest.begin + 1;
  while (end < rest.end && !ends_head(buffer, buffer.child(end))) ++end;
  return {rest.begin, end};
}

}  // namespace lunvek
