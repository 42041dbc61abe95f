// Impl block rewriting: every associated function goes through the function
// rewrite with the impl's context; everything else stays as it was.
#pragma once

#include "base/error_value.h"
#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

// `impl` is an item of kind impl. A method's refusal is rendered in the
// method's place; a refusal of the whole block is returned with nothing
// appended. The methods of an impl block `in_module` (one that stands in a
// module being rewritten) are marked as rewritten.
[[nodiscard]] Status process_impl(TokenBuffer& buffer,
                                  const FeatureList& features, Item impl,
                                  bool in_module, TokenStream& out);

}  // namespace lunvek
