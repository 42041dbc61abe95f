// Printing a container (impl block, module) whose body holds parsed items.
#pragma once

#include "tokens/token_buffer.h"

namespace lunvek {

// The body to print for a container: `original` itself when `contents` are
// exactly its children (so an untouched body stays the host's own token),
// else a new group with the same delimiter and spans around `contents`.
TokenId body_group(TokenBuffer& buffer, TokenId original,
                   const TokenStream& contents);

}  // namespace lunvek
