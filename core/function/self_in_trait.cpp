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

// `tokens` are the contents of a group of `delimiter`; `in_constant` says
// whether they stand in a constant expression, as an array's length after
// its `;` does, and a braced constant argument.
void replace_nested(TokenBuffer& buffer, Slice<const TokenId> tokens,
                    const SelfInTrait& self, Delimiter delimiter,
                    bool in_constant, TokenStream& out, int depth) {
  if (depth > max_depth) internal_error("a type nests too deeply");
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    TokenId id = tokens[i];
    if (delimiter == Delimiter::bracket && is_punct_char(buffer, id, ';')) {
      in_constant = true;
    }
    if (is_self(buffer, id) && !is_colon_pair(buffer, tokens, i + 1)) {
      append(out, buffer, self.self_type);
    } else if (is_self(buffer, id) && in_constant && self.concrete) {
      out.push_back(buffer.call_site_punct('<', Spacing::alone));
      append(out, buffer, self.self_type);
      out.push_back(buffer.call_site_punct('>', Spacing::alone));
    } else if (buffer[id].kind == TokenKind::group &&
               mentions_self(buffer, id)) {
      TokenRange range = buffer.contents(id);
      Vec<TokenId> inner(buffer.ids(range).begin(), buffer.ids(range).end());
      Delimiter inner_delimiter = buffer[id].delimiter();
      TokenStream replaced;
      replace_nested(buffer, inner, self, inner_delimiter,
                     in_constant || inner_delimiter == Delimiter::brace,
                     replaced, depth + 1);
      out.push_back(buffer.regroup(id, replaced));
    } else {
      out.push_back(id);
    }
  }
}

}  // namespace

void replace_self(TokenBuffer& buffer, Slice<const TokenId> tokens,
                  const SelfInTrait& self, TokenStream& out) {
  replace_nested(buffer, tokens, self, Delimiter::none, false, out, 0);
}

void declaration_type(TokenBuffer& buffer, TokenRange type,
                      const SelfInTrait& self, TokenStream& out) {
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
  replace_self(buffer, tokens, self, out);
}

}  // namespace lunvek
