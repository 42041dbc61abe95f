#include "syntax/keywords.h"

#include "tokens/slice.h"
#include "tokens/sorting.h"

namespace lunvek {

bool is_keyword_text(Text text) {
  // Sorted, for binary search. `async`, `await`, `dyn` and `try` are left
  // out: they are keywords only from edition 2018 on, and older crates use
  // them as names (a parameter `async`, a macro `try`). A newer crate cannot
  // hand them over as names, since the compiler parses the item first.
  static constexpr Text keywords[] = {
      "Self",     "_",        "abstract", "as",    "become", "box",    "break",
      "const",    "continue", "crate",    "do",    "else",   "enum",   "extern",
      "false",    "final",    "fn",       "for",   "if",     "impl",   "in",
      "let",      "loop",     "macro",    "match", "mod",    "move",   "mut",
      "override", "priv",     "pub",      "ref",   "return", "self",   "static",
      "struct",   "super",    "trait",    "true",  "type",   "typeof", "unsafe",
      "unsized",  "use",      "virtual",  "where", "while",  "yield"};
  const Text* end = keywords + count_of(keywords);
  constexpr auto before = [](Text a, Text b) { return a < b; };
#ifndef LUNVEK_NO_SOURCE_CHECKS
  static_assert(is_sorted_by(keywords, keywords + count_of(keywords), before));
#endif
  const Text* found = lower_bound_by(keywords, end, text, before);
  return found != end && *found == text;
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
