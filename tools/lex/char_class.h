// Character classes of Rust source text, on UTF-8 that has already been
// checked to be well formed.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/token_spelling.h"
#include "tokens/ident_chars.h"

namespace lunvek::lexing {

inline constexpr char32_t end_of_input = 0;

struct CodePoint {
  char32_t value = end_of_input;
  std::uint32_t size = 0;  // bytes; 0 at the end of the input
};

// The code point starting at `pos`, or {end_of_input, 0} past the end.
inline CodePoint decode_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1};
  std::uint32_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t value = lead & (0x7F >> size);
  for (std::uint32_t i = 1; i < size && pos + i < text.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  }
  return {value, size};
}

// Offset of the first byte that breaks UTF-8 (overlong forms, surrogates and
// values past U+10FFFF included), or text.size() when it is all well formed.
std::size_t first_invalid_utf8(std::string_view text);

// The compiler's whitespace: ASCII blanks plus five Unicode pattern spaces.
inline bool is_whitespace(char32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

inline bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

inline bool is_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Without Unicode tables every non-ASCII character that is not whitespace is
// taken as an identifier character; the compiler would reject a few of them
// (emoji, symbols), which only matters for input that does not compile.
// The byte-order mark is refused all the same: at the start of a text it is
// skipped, so a name made of it would not survive printing and lexing again.
inline bool is_ident_start(char32_t c) {
  if (c < 0x80) return is_ascii_ident_start(c);
  return !is_whitespace(c) && c != 0xFEFF;
}

inline bool is_ident_continue(char32_t c) {
  return is_ident_start(c) || is_ascii_digit(c);
}

// Characters that stand alone as one punctuation token: every punctuation
// character but the quote, which starts a lifetime or a character literal.
inline bool is_lone_punct_char(char32_t c) {
  return c != '\'' && is_punct_char(c);
}

}  // namespace lunvek::lexing
