/*
 * Rebuilds a mistaken attribute argument as the single string literal to suggest in the error
 * message. The tokens are walked flat, with groups opened on the way, and their texts gathered
 * into parts that commas and string literals end. The parts are then joined with commas and
 * quoted.
 */
#include "entry/argument_hint.h"

#include "tokens/quote.h"
#include "tokens/string_value.h"
#include "tokens/vec.h"

namespace lunvek {
namespace {

// A byte or C string literal's value, read as the plain string after its
// prefix letter.
String literal_value(Text text, LiteralKind kind) {
  switch (kind) {
    case LiteralKind::string:
    case LiteralKind::raw_string:
      return string_value(text, kind);
    case LiteralKind::byte_string:
    case LiteralKind::c_string:
      return string_value(text.substr(1), LiteralKind::string);
    case LiteralKind::raw_byte_string:
    case LiteralKind::raw_c_string:
      return string_value(text.substr(1), LiteralKind::raw_string);
    default:
      return String(text);
  }
}

struct Parts {
  Vec<String> done;
  String current;
  bool readable = true;  // only names, `.`, digits, strings and commas

  void finish() {
    // An empty part is skipped, so a doubled or trailing comma adds no feature: `avx2,,fma,` still
    // gives two.
    if (!current.empty()) done.push_back(std::move(current));
    current = String();
  }
};

void take(TokenBuffer& buffer, TokenId id, Parts& parts) {
  const Token& token = buffer[id];
  switch (token.kind) {
    case TokenKind::group:
      // The walk opens groups itself and passes on their contents, so none arrives here.
      break;
    case TokenKind::literal: {
      LiteralKind kind = token.literal_kind();
      if (kind == LiteralKind::unrecognised || kind == LiteralKind::character ||
          kind == LiteralKind::byte) {
        parts.readable = false;
        break;
      }
      String value = literal_value(buffer.text(id), kind);
      bool is_string =
          kind != LiteralKind::integer && kind != LiteralKind::floating;
      // Two strings side by side are two features.
      if (is_string) parts.finish();
      // Text that is no string joins the part still open: `sse4`, `.` and `1` arrive as separate
      // tokens and add up to "sse4.1".
      parts.current += value;
      if (is_string) parts.finish();
      break;
    }
    case TokenKind::punct:
      if (buffer.text(id) == ",") {
        parts.finish();
      } else if (buffer.text(id) == ".") {
        parts.current += buffer.text(id);
      } else {
        parts.readable = false;
      }
      break;
    default:
      if (buffer.text(id) == "true" || buffer.text(id) == "false") {
        parts.readable = false;
      }
      parts.current += buffer.text(id);
      break;
  }
}

// In source order, groups read through with an explicit stack: an argument
// may nest as deep as the host lets it.
void collect(TokenBuffer& buffer, TokenRange range, Parts& parts) {
  Vec<TokenRange> open;
  open.push_back(range);
  while (!open.empty()) {
    TokenRange& top = open.back();
    if (top.empty()) {
      open.pop_back();
      continue;
    }
    TokenId id = buffer.child(top.begin);
    // Stepped past before a group is pushed, since growing the stack may move the ranges and leave
    // `top` dangling. On return the walk goes on after the group.
    ++top.begin;
    if (buffer[id].kind == TokenKind::group) {
      open.push_back(buffer.contents(id));
    } else {
      take(buffer, id, parts);
    }
  }
}

}  // namespace

String corrected_argument(TokenBuffer& buffer, TokenRange args) {
  Parts parts;
  collect(buffer, args, parts);
  parts.finish();
  String joined;
  // One unreadable token discards what the others gave, so `avx2, -1` suggests the default rather
  // than half a list.
  if (!parts.readable) parts.done.clear();
  for (const String& part : parts.done) {
    if (!joined.empty()) joined += ',';
    joined += part;
  }
  return quoted_string(joined.empty() ? Text("avx2") : Text(joined));
}

}  // namespace lunvek
