#include "lex/doc_comment.h"

#include <string>
#include <string_view>

#include "lex/char_class.h"
#include "tokens/quote.h"

namespace lunvek::lexing {
namespace {

// Invisible characters that the compiler's printability test rejects and so
// writes as `\u{...}`: C1 controls, soft hyphen, zero-width and direction
// marks, line and paragraph separators, word joiners and the BOM. Other
// non-printable characters need Unicode tables and pass through unescaped,
// which keeps the literal's value the same.
bool is_invisible(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0xAD ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

void append_unicode_escape(std::string& out, char32_t c) {
  static const char hex[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[c & 15]);
    c >>= 4;
  } while (c != 0);
  out += "\\u{" + digits + "}";
}

}  // namespace

std::string doc_string_literal(std::string_view content) {
  // quoted_string escapes as `str::escape_debug` does; the compiler escapes
  // the comment char by char, which also escapes the single quote.
  std::string quoted = quoted_string(content);
  std::string out;
  out.reserve(quoted.size());
  std::size_t pos = 0;
  while (pos < quoted.size()) {
    CodePoint c = decode_at(quoted, pos);
    if (c.value == '\'') {
      out += "\\'";
    } else if (is_invisible(c.value)) {
      append_unicode_escape(out, c.value);
    } else {
      out.append(quoted, pos, c.size);
    }
    pos += c.size;
  }
  return out;
}

}  // namespace lunvek::lexing
