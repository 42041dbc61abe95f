#include "tokens/string_value.h"

namespace lunvek {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte takes the top bits and each later byte six more: 0x20AC becomes E2 82 AC. The
// caller keeps `code` at or below 0x10FFFF.
void append_utf8(String& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

String unescape(Text body) {
  String out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Drops only the CR of a CRLF; the next turn copies the LF.
    if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    // A backslash that ends the body is copied, so the read of `body[++i]` stays in range.
    if (c != '\\' || i + 1 >= body.size()) {
      out += c;
      continue;
    }
    char e = body[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '0':
        out += '\0';
        break;
      case '\\':
      case '\'':
      case '"':
        out += e;
        break;
      case 'x':
        if (i + 2 < body.size() && hex_digit(body[i + 1]) >= 0 &&
            hex_digit(body[i + 2]) >= 0) {
          out += static_cast<char>(hex_digit(body[i + 1]) * 16 +
                                   hex_digit(body[i + 2]));
          i += 2;
        } else {
          out += "\\x";
        }
        break;
      case 'u': {
        std::size_t close = body.find('}', i);
        if (i + 1 < body.size() && body[i + 1] == '{' && close != Text::npos) {
          std::uint32_t code = 0;
          for (std::size_t j = i + 2; j < close; ++j) {
            int digit = hex_digit(body[j]);
            // Skips `_` separators: `1_F600` reads as 0x1F600.
            if (digit >= 0)
              code = code * 16 + static_cast<std::uint32_t>(digit);
          }
          append_utf8(out, code > 0x10FFFF ? 0xFFFD : code);
          i = close;
        } else {
          out += "\\u";
        }
        break;
      }
      case '\n':
        // A line continuation: the break and the next line's leading
        // whitespace are not part of the value.
        while (i + 1 < body.size() && is_whitespace(body[i + 1])) ++i;
        break;
      // Reached by a backslash before CRLF; the loop takes the LF too.
      case '\r':
        while (i + 1 < body.size() && is_whitespace(body[i + 1])) ++i;
        break;
      default:
        out += '\\';
        out += e;
    }
  }
  return out;
}

}  // namespace

String string_value(Text text, LiteralKind kind) {
  if (kind == LiteralKind::raw_string) {
    std::size_t open = text.find('"');
    // Searching from the end leaves inner quotes in the value: `r#"a"b"#` has quotes at 2 and 6,
    // giving the three characters `a"b`.
    std::size_t close = text.rfind('"');
    if (open == Text::npos || close <= open) return {};
    return String(text.substr(open + 1, close - open - 1));
  }
  std::size_t open = text.find('"');
  std::size_t close = text.rfind('"');
  if (open == Text::npos || close <= open) return {};
  return unescape(text.substr(open + 1, close - open - 1));
}

}  // namespace lunvek
