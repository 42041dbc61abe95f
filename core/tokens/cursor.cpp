/*
 * Tests the tree ahead by kind and consumes a match whole. Each test rules out no_token before
 * indexing the buffer, so asking past the end answers false.
 */
#include "tokens/cursor.h"

namespace lunvek {

bool Cursor::is_any_ident(std::uint32_t ahead) const {
  TokenId id = peek(ahead);
  return id != no_token && (*buffer_)[id].kind == TokenKind::ident;
}

bool Cursor::is_group(Delimiter delimiter, std::uint32_t ahead) const {
  TokenId id = peek(ahead);
  return id != no_token && (*buffer_)[id].kind == TokenKind::group &&
         (*buffer_)[id].delimiter() == delimiter;
}

bool Cursor::is_literal(std::uint32_t ahead) const {
  TokenId id = peek(ahead);
  return id != no_token && (*buffer_)[id].kind == TokenKind::literal;
}

bool Cursor::is_lifetime(std::uint32_t ahead) const {
  TokenId id = peek(ahead);
  if (id == no_token) return false;
  const Token& token = (*buffer_)[id];
  // The kind is tested first, so text is read only for punctuation; a lone `'` at the end fails on
  // the identifier check.
  return token.kind == TokenKind::punct && buffer_->text(id)[0] == '\'' &&
         token.spacing() == Spacing::joint && is_any_ident(ahead + 1);
}

bool Cursor::eat_punct(Text chars) {
  if (!is_punct(chars)) return false;
  // One tree per character, so eating `::` moves two.
  advance(static_cast<std::uint32_t>(chars.size()));
  return true;
}

bool Cursor::eat_ident(Text text) {
  if (!is_ident(text)) return false;
  advance();
  return true;
}

}  // namespace lunvek
