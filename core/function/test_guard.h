// What a `#[test]` function under the attribute checks before its body: the
// test always exists, and on a CPU without every feature it says which are
// missing and returns without running the body.
#pragma once

#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

// A block for the start of the outer function's body; nothing for a list
// without features. A plain test returns early as passed (`Ok(())` when it
// returns a `Result`); a `should_panic` test fails, as it does not panic,
// and its output names the missing features.
void emit_test_guard(TokenBuffer& buffer, const FeatureList& features,
                     const FnItem& fn, bool should_panic, TokenStream& out);

}  // namespace lunvek
