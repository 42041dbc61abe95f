#include "syntax/keywords.h"

#include <algorithm>
#include <array>

namespace lunvek {

bool is_keyword_text(std::string_view text) {
  // Sorted, for binary search. `try` is left out: it is a keyword only from
  // edition 2018 on, and older crates name modules and macros `try`.
  static constexpr std::array<std::string_view, 51> keywords = {
      "Self",   "_",      "abstract", "as",       "async", "await",   "become",
      "box",    "break",  "const",    "continue", "crate", "do",      "dyn",
      "else",   "enum",   "extern",   "false",    "final", "fn",      "for",
      "if",     "impl",   "in",       "let",      "loop",  "macro",   "match",
      "mod",    "move",   "mut",      "override", "priv",  "pub",     "ref",
      "return", "self",   "static",   "struct",   "super", "trait",   "true",
      "type",   "typeof", "unsafe",   "unsized",  "use",   "virtual", "where",
      "while",  "yield"};
  static_assert(std::is_sorted(keywords.begin(), keywords.end()));
  return std::binary_search(keywords.begin(), keywords.end(), text);
}

bool is_name_token(const TokenBuffer& buffer, TokenId id) {
  if (id == no_token) return false;
  const Token& token = buffer[id];
  if (token.kind != TokenKind::ident) return false;
  return token.raw || !is_keyword_text(buffer.text(id));
}

bool is_name(const Cursor& cursor, std::uint32_t ahead) {
  return is_name_token(cursor.buffer(), cursor.peek(ahead));
}

}  // namespace lunvek
