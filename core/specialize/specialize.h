// `unsafe_target_feature_specialize`: one rewritten copy of a module per
// entry of its argument list, named after the entry's features.
#pragma once

#include "tokens/token_buffer.h"

namespace lunvek {

void unsafe_target_feature_specialize(TokenBuffer& buffer, TokenRange args,
                                      TokenRange item, TokenStream& out);

}  // namespace lunvek
