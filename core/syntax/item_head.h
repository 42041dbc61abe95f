// The head of an item, what a refusal of the whole item underlines.
#pragma once

#include "syntax/items.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// From the item's first token after its outer attributes up to the token
// before its first brace group, `;` or `=` (`struct S`, `const X: u8`,
// `use a::b`, `m!`), or that first token alone when nothing precedes one.
// Empty for an item without tokens after its attributes.
TokenRange item_head(const TokenBuffer& buffer, const Item& item);

}  // namespace lunvek
