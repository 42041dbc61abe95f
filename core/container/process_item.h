// Item dispatch: which rewrite an item gets, by its kind, and where each
// refusal lands.
//
// Every rewrite returns its refusal instead of writing it, and appends
// nothing then; render_error (base/diagnostics.h) writes it, in place of
// what the refusal reaches:
//
//   refusal                                      replaces
//   -------------------------------------------  --------------------------
//   attribute arguments, item syntax             the whole output
//   an item kind the attribute does not take     the whole output
//   specialisation arguments, module syntax      the whole output
//   `const`/`async`/ABI/variadic function,       the function, where it
//     a parameter or attribute it cannot take      stood
//   `default` or `unsafe` impl, `default` method the impl block
//   an unmodelled item or a malformed marker     that module copy
//     in a specialised module
//   an impl every copy would hold, without       that impl, in each copy
//     `dispatch`                                   alike
//   in such an impl with `dispatch`: `unsafe`,   the impl, a member, or a
//     a macro, a member naming the module's        method (the rewrite's
//     items, a marked or `impl Trait` method       refusals too), at the
//                                                  dispatcher only
//
// The whole output's refusals are rendered by the entry points and the
// specialisation, the others by process_item and process_impl, and those of
// the impls that every copy would hold by specialize/dispatch_impl.cpp.
#pragma once

#include "base/error_value.h"
#include "container/item_filter.h"
#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

// Functions, impl blocks and modules are rewritten, and a refusal of theirs
// is rendered in their place. Any other item is refused when it carries the
// attribute itself (`top_level`) and printed back unchanged when it merely
// sits in a module being rewritten. `features` is the attribute's
// feature list, whose literal stands wherever the output names them.
void process_item(TokenBuffer& buffer, const FeatureList& features, Item item,
                  bool top_level, TokenStream& out);

}  // namespace lunvek
