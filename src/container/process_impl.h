// Impl block rewriting: every associated function goes through the function
// rewrite with the impl's context; everything else stays as it was.
#pragma once

#include "syntax/items.h"

namespace lunvek {

void process_impl(TokenBuffer& buffer, TokenId feature, ImplBlock impl,
                  TokenStream& out);

}  // namespace lunvek
