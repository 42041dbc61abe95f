#include "syntax/keywords.h"

#include <array>

namespace lunvek {

bool is_keyword_text(std::string_view text) {
  // Sorted, for binary search. `async`, `await`, `dyn` and `try` are left
  // out: they are keywords only from edition 2018 on, and older crates use
  // them as names (a parameter `async`, a macro `try`). A newer crate cannot
  // hand them over as names, since the compiler parses the item first.
  static constexpr std::array<std::string_view, 48> keywords = {
      "Self",     "_",        "abstract", "as",    "become", "box",    "break",
      "const",    "continue", "crate",    "do",    "else",   "enum",   "extern",
      "false",    "final",    "fn",       "for",   "if",     "impl",   "in",
      "let",      "loop",     "macro",    "match", "mod",    "move",   "mut",
      "override", "priv",     "pub",      "ref",   "return", "self",   "static",
      "struct",   "super",    "trait",    "true",  "type",   "typeof", "unsafe",
      "unsized",  "use",      "virtual",  "where", "while",  "yield"};
  static_assert([] {
    for (std::size_t i = 1; i < keywords.size(); ++i) {
      if (!(keywords[i - 1] < keywords[i])) return false;
    }
    return true;
  }());
  std::size_t low = 0;
  std::size_t high = keywords.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (keywords[middle] < text) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < keywords.size() && keywords[low] == text;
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
