/*
 * Turns token trees into plain text that can be compared across buffers, and lexes text while
 * keeping its source alive. Descriptions name kinds, contents and nesting but no token ids, so
 * equal trees from two buffers give equal strings. Span ids appear only on request and match only
 * when both buffers number them alike.
 */
#include "token_text.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek::fuzz {
namespace {

bool is_punct(const TokenBuffer& buffer, TokenId id) {
  return buffer[id].kind == TokenKind::punct;
}

}  // namespace

std::string describe(TokenBuffer& buffer, std::span<const TokenId> ids,
                     DescribeOptions options) {
  struct Level {
    std::vector<TokenId> ids;
    std::size_t next = 0;
    bool closes = false;
  };
  std::string out;
  std::vector<Level> stack;
  // The outermost level keeps `closes` false, as it has no group line and so needs no closing
  // parenthesis.
  stack.push_back({{ids.begin(), ids.end()}});
  while (!stack.empty()) {
    if (stack.back().next == stack.back().ids.size()) {
      if (stack.back().closes) out += ")\n";
      stack.pop_back();
      continue;
    }
    // This reference is not used after the push further down, which may move the levels. The index
    // moves on first, so the walk resumes behind the group once its children are done.
    Level& level = stack.back();
    TokenId id = level.ids[level.next++];
    TokenId after =
        level.next < level.ids.size() ? level.ids[level.next] : no_token;
    Token token = buffer[id];
    std::string span =
        options.spans ? " @" + std::to_string(token.span) : std::string();
    switch (token.kind) {
      case TokenKind::ident:
        out += "ident " + std::string(token.raw ? "r#" : "") +
               std::string(buffer.text(id)) + span + "\n";
        break;
      case TokenKind::punct: {
        std::string_view text = buffer.text(id);
        // A joint `+` before `=` prints as joint, while one before an identifier or at the end of
        // its list does not. `after` is a sibling, so tokens beyond the enclosing group have no
        // effect.
        bool joint = token.spacing() == Spacing::joint && after != no_token &&
                     (is_punct(buffer, after) ||
                      (text == "'" && buffer[after].kind == TokenKind::ident));
        // Text cannot show a joint `/` before `/` or `*`: it would open a
        // comment.
        if (joint && text == "/" && is_punct(buffer, after)) {
          std::string_view next = buffer.text(after);
          if (next == "/" || next == "*") joint = false;
        }
        out += "punct " + std::string(text) + (joint ? " joint" : "") + span +
               "\n";
        break;
      }
      case TokenKind::literal:
        out += "literal " + std::to_string(token.sub) + " " +
               std::string(buffer.text(id)) + span + "\n";
        break;
      case TokenKind::opaque:
        out += "opaque" + span + "\n";
        break;
      case TokenKind::group: {
        TokenRange contents = buffer.contents(id);
        auto children = buffer.ids(contents);
        bool flatten =
            options.flatten_none_groups && token.delimiter() == Delimiter::none;
        if (!flatten) {
          out += "group " + std::to_string(token.sub) + span + " (\n";
        }
        // A flattened group still gets a level of its own, but prints neither parenthesis.
        stack.push_back({{children.begin(), children.end()}, 0, !flatten});
        break;
      }
    }
  }
  return out;
}

Lexed lex_text(std::string_view text, TokenBuffer& buffer) {
  Lexed lexed;
  // The text is copied to the heap before the map is built on it. Moving a Lexed then moves only
  // pointers, while a short string held directly could take its characters to a new address.
  lexed.text = std::make_unique<std::string>(text);
  lexed.map = std::make_unique<SourceMap>(*lexed.text);
  lexed.result = lex(*lexed.text, buffer, *lexed.map);
  return lexed;
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    // Plain char may be signed: byte 0xC3 would read as -61 and pass as ASCII without the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace lunvek::fuzz
