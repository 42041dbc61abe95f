#include "function/trait_in_scope.h"

#include "tokens/quote.h"
#include "tokens/string.h"

namespace lunvek {

void trait_import(TokenBuffer& buffer, TokenRange trait_path,
                  TokenStream& out) {
  // The path up to its generic arguments (`<..>`, `::<..>`, `(..) -> T`),
  // which only its last segment can carry.
  TokenStream path;
  std::size_t segments = 0;
  for (TokenId id : buffer.ids(trait_path)) {
    const Token& token = buffer[id];
    if (token.kind == TokenKind::group || is_punct_char(buffer, id, '<')) {
      break;
    }
    if (token.kind == TokenKind::ident) ++segments;
    path.push_back(id);
  }
  while (!path.empty() && is_punct_char(buffer, path.back(), ':')) {
    path.pop_back();
  }
  if (segments < 2) return;
  // A `use` path is read by the edition of its first segment's span, and
  // edition 2015 reads it from the crate root, where `fmt` of
  // `impl fmt::Write` is not. The call site's edition is the macro's, which
  // reads it as the impl's path is read: from where the impl stands.
  TokenId first = path.front();
  if (buffer[first].kind == TokenKind::ident && !buffer[first].raw &&
      !is_plain_ident(buffer, first, "crate") &&
      !is_plain_ident(buffer, first, "self") &&
      !is_plain_ident(buffer, first, "super") &&
      !is_plain_ident(buffer, first, "$crate")) {
    // A copy: adding the identifier may move the text it is read from.
    String name(buffer.text(first));
    path.front() = buffer.add_ident(name.view(), false, call_site_span);
  }
  quote(buffer, out, "#[allow(unused_imports)] use $path as _;",
        {{"path", path}});
}

}  // namespace lunvek
