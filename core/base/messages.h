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

}  // namespace lunvek
