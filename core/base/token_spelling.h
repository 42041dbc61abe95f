// What a host's token trees allow in a token's text beyond the identifier
// characters (tokens/ident_chars.h): the characters of punctuation and the
// names that cannot be raw. The lexer, the output checks and the wire
// decoder read these tables; the adapter's copy of the punctuation is
// checked against this one by the crate's tests (host/core_tables.rs).
#pragma once

#include "tokens/text.h"

namespace lunvek {

// Every character a punctuation token may be. The lexer makes a token of
// each alone but the quote, which starts a lifetime or a character literal.
inline constexpr Text punct_chars = "=<>!~+-*/%^&|@.,;:#$?'";

// Names that are no identifier written raw: `r#self` is an error.
inline constexpr Text never_raw_names[] = {"_", "crate", "self", "super",
                                           "Self"};

namespace detail {

struct AsciiSet {
  bool has[128] = {};
};

constexpr AsciiSet ascii_set(Text chars) {
  AsciiSet set;
  for (char c : chars) set.has[static_cast<unsigned char>(c)] = true;
  return set;
}

// A lookup rather than a search: the lexer asks for every character.
inline constexpr AsciiSet punct_set = ascii_set(punct_chars);

}  // namespace detail

inline bool is_punct_char(char32_t c) {
  return c < 128 && detail::punct_set.has[c];
}

inline bool may_be_raw(Text name) {
  for (Text never : never_raw_names) {
    if (name == never) return false;
  }
  return true;
}

}  // namespace lunvek
