/*
 * Reuses or rebuilds a group by comparing child ids, not text, in order.
 */
#include "syntax/print_group.h"

namespace lunvek {

TokenId body_group(TokenBuffer& buffer, TokenId original,
                   const TokenStream& contents) {
  const Token& token = buffer[original];
  // A group in any other load state is rebuilt without comparing, even for equal contents.
  if (token.load_state() == GroupLoad::full) {
    auto children =
        buffer.ids({token.first_child, token.first_child + token.child_count});
    bool same = children.size() == contents.size();
    for (std::size_t i = 0; same && i < children.size(); ++i) {
      same = children[i] == contents[i];
    }
    if (same) return original;
  }
  return buffer.regroup(original, contents);
}

}  // namespace lunvek
