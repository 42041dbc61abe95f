/*
 * Builds tokens from short templates and from plain text. quote reads a template once from left to
 * right, appending identifiers, puncts and the caller's pieces to `out` and folding each bracketed
 * run into a group when it closes. The make functions create single tokens; make_ident refuses bad
 * text by throwing CallAborted, and string literals go through quoted_string for their escapes.
 */
#include "tokens/quote.h"

#include <vector>

#include "tokens/call_aborted.h"

namespace lunvek {
namespace {

bool is_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_ident_continue(char c) {
  return is_ident_start(c) || (c >= '0' && c <= '9');
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// Anything but `(` and `[` counts as a brace, so the caller must pass an opening character.
Delimiter delimiter_of(char open) {
  switch (open) {
    case '(':
      return Delimiter::parenthesis;
    case '[':
      return Delimiter::bracket;
    default:
      return Delimiter::brace;
  }
}

}  // namespace

void quote(TokenBuffer& buffer, TokenStream& out, std::string_view tmpl,
           std::initializer_list<Piece> pieces) {
  // Tokens of the groups still open stand at the end of `out`, each group's
  // from the position recorded when it opened: no allocation per group.
  struct Open {
    Delimiter delimiter;
    // An index and not a pointer, as `out` may move its storage while it grows.
    std::size_t first;
  };
  // A fixed depth: a 33rd group open at once ends the call with an internal error.
  Open open[32];
  std::size_t depth = 0;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    char c = tmpl[i];
    if (is_space(c)) {
      ++i;
    } else if (c == '$') {
      // Decimal digits are gathered, so `$12` is piece 12; a `$` with no digit after it is piece
      // 0.
      std::size_t index = 0;
      ++i;
      while (i < tmpl.size() && tmpl[i] >= '0' && tmpl[i] <= '9') {
        index = index * 10 + static_cast<std::size_t>(tmpl[i] - '0');
        ++i;
      }
      if (index >= pieces.size()) internal_error("template piece missing");
      const Piece& piece = pieces.begin()[index];
      out.insert(out.end(), piece.data, piece.data + piece.size);
    } else if (is_ident_start(c)) {
      std::size_t start = i;
      while (i < tmpl.size() && is_ident_continue(tmpl[i])) ++i;
      out.push_back(buffer.add_ident(tmpl.substr(start, i - start), false,
                                     call_site_span));
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth == std::size(open)) internal_error("template nests too deeply");
      open[depth++] = {delimiter_of(c), out.size()};
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) internal_error("unbalanced template");
      // For `f($0)` into an empty `out`, `f` is at 0 and the group's tokens start at 1. They
      // become its children, `out` shrinks to length 1, and the group is pushed behind `f`. The
      // group has to be made before the resize drops its ids.
      Open group = open[--depth];
      TokenId id = make_group(
          buffer, group.delimiter,
          {out.data() + group.first, out.size() - group.first}, call_site_span);
      out.resize(group.first);
      out.push_back(id);
      ++i;
    } else {
      // Joint only when another punct character follows directly: in `-> T` the `-` is joint and
      // the `>` alone. A space, bracket, name, `$` or the template's end makes it alone.
      bool joint = i + 1 < tmpl.size() && !is_space(tmpl[i + 1]) &&
                   !is_ident_start(tmpl[i + 1]) && tmpl[i + 1] != '$' &&
                   tmpl[i + 1] != '(' && tmpl[i + 1] != '[' &&
                   tmpl[i + 1] != '{' && tmpl[i + 1] != ')' &&
                   tmpl[i + 1] != ']' && tmpl[i + 1] != '}';
      out.push_back(buffer.add_punct(c, joint ? Spacing::joint : Spacing::alone,
                                     call_site_span));
      ++i;
    }
  }
  if (depth != 0) internal_error("unbalanced template");
}

// Only pure ASCII text is checked by character. A single byte of 0x80 or above, anywhere, gets the
// text accepted as it is. Empty text is refused, and keywords pass.
bool is_valid_ident_text(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  if (text.empty() || !is_ident_start(text[0])) return false;
  for (char c : text) {
    if (!is_ident_continue(c)) return false;
  }
  return true;
}

// The token is made non-raw, and text with an `r#` prefix is refused because of its `#`.
TokenId make_ident(TokenBuffer& buffer, std::string_view text, SpanId span) {
  if (!is_valid_ident_text(text)) {
    throw CallAborted("`" + quoted_string(text) +
                      "` is not a valid identifier");
  }
  return buffer.add_ident(text, false, span);
}

// The one span serves the whole group and both its delimiters.
TokenId make_group(TokenBuffer& buffer, Delimiter delimiter,
                   std::span<const TokenId> contents, SpanId span) {
  TokenId group = buffer.add_group(delimiter, span, span, span);
  buffer.set_children(group, contents);
  return group;
}

TokenId make_string_literal(TokenBuffer& buffer, std::string_view value,
                            SpanId span) {
  return buffer.add_literal(LiteralKind::string, quoted_string(value), span);
}

std::string quoted_string(std::string_view value) {
  static const char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : value) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control characters
    // below; they are copied unchanged, which keeps UTF-8 sequences whole.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u{";
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 15];
          out += '}';
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace lunvek
