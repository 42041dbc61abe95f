// The module's `use` declarations as the dispatcher holds them. The
// dispatcher is a sibling of the copies, so a `use` of an item that each
// copy defines for itself (`use self::consts::K;` with `pub mod consts` in
// the module) is written to reach it in the first copy the build has:
// `use super::simd_sse2::consts::K;`. Such a `use` is at most
// `pub(crate)`, like the copies: a public one would hand other crates a
// copy's functions without the dispatcher's check. One of an item that is
// private to the module, which the dispatcher cannot reach, is left out;
// every other `use` stays as written.
#pragma once

#include "specialize/copy_names.h"
#include "specialize/dispatch.h"

namespace lunvek {

void emit_dispatcher_use(TokenBuffer& buffer, const Item& use,
                         const CopyNames& names,
                         const Vec<DispatchEntry>& entries, TokenStream& out);

}  // namespace lunvek
