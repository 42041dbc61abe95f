/*
 * Gives back a group with the wanted contents, reusing the original token when its loaded children
 * are already the same ids in the same order.
 */
#include "syntax/print_group.h"

namespace lunvek {

TokenId body_group(TokenBuffer& buffer, TokenId original,
                   const TokenStream& contents) {
  const Token& token = buffer[original];
  if (token.load_state() == GroupLoad::full) {
    auto children =
        buffer.ids({token.first_child, token.first_child + token.child_count});
    bool same = children.size() == contents.size();
    for (std::size_t i = 0; same && i < children.size(); ++i) {
      same = children[i] == contents[i];
    }
    if (same) return original;
  }
  // Copied out first, because `token` refers into the buffer that add_group is about to extend.
  Delimiter delimiter = token.delimiter();
  SpanId span = token.span;
  SpanId open_span = token.open_span;
  SpanId close_span = token.close_span;
  TokenId group = buffer.add_group(delimiter, span, open_span, close_span);
  buffer.set_children(group, contents);
  return group;
}

}  // namespace lunvek
