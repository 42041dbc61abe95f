// A function that a module's rewrite emitted can meet the attribute again:
// on a module nested in the one rewritten (`#[tf("avx2")] mod inner`, under
// whatever name the attribute is imported), on an impl block in it, or as a
// second attribute on the module. Its output therefore carries a marker, an
// attribute that the compiler drops unread (`#[cfg_attr(any(), ..)]`), and
// the rewrite that meets a marked function adds its features to the inner
// function's instead of wrapping the function a second time, so the body
// is compiled once with the union of the lists.
#pragma once

#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

// Whether `attr` is the marker. The dispatcher's forwarders, which read a
// marked function's attributes, leave it off.
bool is_rewritten_marker(TokenBuffer& buffer, const Attribute& attr);

// Puts the marker before `function`, the tokens of one function item.
void mark_rewritten(TokenBuffer& buffer, TokenStream& function);

// Whether `function` carries the marker: then appends it with
// `#[target_feature(enable = FEATURES)]` added after its first
// `#[target_feature(..)]` and those right after it, which are the
// rewrite's own: the rewrite emits them before the body, and refuses one
// among the function's attributes.
bool add_to_rewritten(TokenBuffer& buffer, const FeatureList& features,
                      const Item& function, TokenStream& out);

}  // namespace lunvek
