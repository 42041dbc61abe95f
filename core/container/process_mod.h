// Module rewriting: every item of an inline module through item dispatch,
// after an optional filter has kept or dropped it.
#pragma once

#include "base/error_value.h"
#include "container/item_filter.h"
#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

// `module` is an item of kind module; `filter`, when given, classifies its
// direct items first, and its `nested()` those of each nested module. A
// refusal of the filter's is returned with nothing appended; one inside a
// nested module is rendered in that module's place.
[[nodiscard]] Status process_mod(TokenBuffer& buffer,
                                 const FeatureList& features, Item module,
                                 const ItemFilter* filter, TokenStream& out);

}  // namespace lunvek
