#include "function/self_in_trait.h"

#include "function/self_paths.h"
#include "tokens/call_aborted.h"
#include "tokens/cursor.h"
#include "tokens/quote.h"
#include "tokens/vec.h"

namespace lunvek {
namespace {

// Whether a group (at any depth) holds a `Self` worth replacing, so that
// groups without one go out untouched.
bool mentions_self(TokenBuffer& buffer, TokenId group) {
  Vec<TokenId> pending{group};
  while (!pending.empty()) {
    TokenId current = pending.back();
    pending.pop_back();
    TokenRange range = buffer.contents(current);
    for (std::uint32_t i = range.begin; i < range.end; ++i) {
      TokenId id = buffer.child(i);
      if (is_self(buffer, id)) return true;
      if (buffer[id].kind == TokenKind::group) pending.push_back(id);
    }
  }
  return false;
}

// Deeper types than this are not worth a stack overflow.
constexpr int max_depth = 512;

void replace_nested(TokenBuffer& buffer, Slice<const TokenId> tokens,
                    TokenRange self_type, TokenStream& out, int depth) {
  if (depth > max_depth) internal_error("a type nests too deeply");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    TokenId id = tokens[i];
    if (is_self(buffer, id) && !is_colon_pair(buffer, tokens, i + 1)) {
      append(out, buffer, self_type);
    } else if (buffer[id].kind == TokenKind::group &&
               mentions_self(buffer, id)) {
      TokenRange range = buffer.contents(id);
      Vec<TokenId> inner(buffer.ids(range).begin(), buffer.ids(range).end());
      TokenStream replaced;
      replace_nested(buffer, inner, self_type, replaced, depth + 1);
      out.push_back(buffer.regroup(id, replaced));
    } else {
      out.push_back(id);
    }
  }
}

}  // namespace

void replace_self(TokenBuffer& buffer, Slice<const TokenId> tokens,
                  TokenRange self_type, TokenStream& out) {
  replace_nested(buffer, tokens, self_type, out, 0);
}

void declaration_type(TokenBuffer& buffer, TokenRange type,
                      TokenRange self_type, TokenStream& out) {
  Cursor cursor(buffer, type, call_site_span);
  if (cursor.eat_punct("&")) {
    if (cursor.is_lifetime()) cursor.advance(2);
    cursor.eat_ident("mut");
  }
  if (cursor.remaining() == 1 && cursor.is_ident("Self")) {
    append(out, buffer, type);
    return;
  }
  Vec<TokenId> tokens(buffer.ids(type).begin(), buffer.ids(type).end());
  replace_self(buffer, tokens, self_type, out);
}

}  // namespace lunvek
