// Item dispatch: which rewrite an item gets, by its kind.
#pragma once

#include "syntax/items.h"

namespace lunvek {

// Functions, impl blocks and modules are rewritten. Any other item is
// refused when it carries the attribute itself (`top_level`) and printed back
// unchanged when it merely sits in a module being rewritten. `feature` is the
// feature literal, emitted verbatim wherever the output names the features.
void process_item(TokenBuffer& buffer, TokenId feature, Item item,
                  bool top_level, TokenStream& out);

}  // namespace lunvek
