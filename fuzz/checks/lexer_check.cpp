// The lexer on arbitrary bytes.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "lex/print_text.h"
#include "token_text.h"

namespace lunvek::fuzz {
namespace {

// The view borrows the input without a copy and takes its length from the span, so zero bytes do
// not cut it short.
std::string_view as_text(Input data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Every token below the top level is a valid id, every group's children lie
// in the children list, and every span is a byte range of the source.
std::string check_structure(const TokenBuffer& buffer, const SourceMap& map,
                            TokenRange top) {
  // The range is half-open, so an end equal to the list size is still valid.
  if (top.end > buffer.child_list_size() || top.begin > top.end) {
    return "top-level range outside the children list";
  }
  std::size_t size = map.source().size();
  for (TokenId id = 0; id < buffer.token_count(); ++id) {
    const Token& token = buffer[id];
    // The open and close spans are tested on every token, not just on groups, so those of a plain
    // token must map to a valid range as well.
    for (SpanId span : {token.span, token.open_span, token.close_span}) {
      if (map.begin(span) > map.end(span) || map.end(span) > size) {
        return "token " + std::to_string(id) + " has a span outside the source";
      }
    }
    if (token.kind == TokenKind::opaque) {
      return "the lexer made an opaque token";
    }
    if (token.kind != TokenKind::group) continue;
    if (token.load_state() != GroupLoad::full) {
      return "the lexer left a group unloaded";
    }
    // Widening before the addition keeps a large first child plus count from wrapping round to a
    // small number that would pass.
    if (std::size_t{token.first_child} + token.child_count >
        buffer.child_list_size()) {
      return "group " + std::to_string(id) + " has children out of range";
    }
  }
  for (std::uint32_t i = 0; i < buffer.child_list_size(); ++i) {
    if (buffer.child(i) >= buffer.token_count()) {
      return "children list names a token that does not exist";
    }
  }
  return {};
}

}  // namespace

// The structure is checked before anything is printed, because print_tokens and describe follow
// child ids and would read out of range on a broken buffer.
std::string check_lexer(Input data) {
  TokenBuffer buffer;
  Lexed lexed = lex_text(as_text(data), buffer);
  if (!lexed.result.ok) {
    if (lexed.result.error.message.empty()) return "lex error without message";
    // An offset equal to the input size is allowed, as an error may lie at the very end.
    if (lexed.result.error.offset > data.size()) {
      return "lex error offset past the end of the input";
    }
    return {};
  }
  std::string broken = check_structure(buffer, *lexed.map, lexed.result.tokens);
  if (!broken.empty()) return broken;

  auto top = buffer.ids(lexed.result.tokens);
  std::vector<TokenId> ids(top.begin(), top.end());
  std::string printed = print_tokens(buffer, ids);
  TokenBuffer again;
  Lexed relexed = lex_text(printed, again);
  if (!relexed.result.ok) {
    return "printed tokens do not lex: " + relexed.result.error.message +
           " in: " + printed;
  }
  // Token ids and offsets may differ between the two buffers, so the trees are compared by their
  // descriptions, with spans left out.
  std::string first = describe(buffer, ids);
  std::string second = describe(again, again.ids(relexed.result.tokens));
  if (first != second) {
    return "printed tokens lex back differently:\n" + first + "---\n" + second;
  }
  return {};
}

}  // namespace lunvek::fuzz
