// The library's own messages, each written once; parse errors compose theirs
// from lookahead instead (see syntax/expect.h).
#pragma once

#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {

inline constexpr const char* unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]";
inline constexpr const char* receiver_unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]; put the attribute on the "
    "outer `impl`";

// An `async fn` on a compiler older than the first whose `#[target_feature]`
// futures are known to run their bodies with the features (build.rs
// decides; 1.63 measured without).
inline constexpr const char* async_without_features_message =
    "unsupported by #[unsafe_target_feature(...)]: `async fn` needs Rust 1.86 "
    "or newer, which compiles the future's body with the target features; "
    "call a rewritten function that is not `async` from it instead";

// A function of a dispatched module whose signature names `name`, an item
// every copy defines for itself: no one signature fits all copies.
inline String dispatch_copy_item_message(Text name) {
  return "cannot dispatch: the signature names `" + String(name) +
         "`, which each copy defines for itself";
}

// The panic of a dispatcher when no copy runs on the CPU: `entries` lists
// the entries' feature strings, each quoted, separated by ", ".
inline String dispatch_no_copy_message(Text module, Text entries) {
  return "no copy of `" + String(module) +
         "` can run on this CPU; its entries: " + String(entries);
}

// A copy's name that is no identifier, `quoted` as a Rust string literal.
inline String invalid_copy_name_message(Text quoted) {
  return "`" + String(quoted) + "` is not a valid identifier";
}

}  // namespace lunvek
