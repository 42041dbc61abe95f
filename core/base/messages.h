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
// futures are known to run their bodies with the features (see
// async_bodies_get_features).
inline constexpr const char* async_without_features_message =
    "unsupported by #[unsafe_target_feature(...)]: `async fn` needs Rust 1.86 "
    "or newer, which compiles the future's body with the target features; "
    "call a rewritten function that is not `async` from it instead";

// A feature list with nothing between two commas, or before or after one.
inline constexpr const char* empty_feature_name_message =
    "empty feature name: separate the features by single commas, as in "
    "\"avx2,fma\"";

// An entry of `unsafe_target_feature_specialize` whose copy would take the
// name `copy` that an earlier entry's copy has (`"sse4.1"` and `"sse4_1"`).
inline String duplicate_copy_message(Text copy) {
  return "an earlier entry already names the copy `" + String(copy) +
         "`: give each entry features of its own";
}

// What a test under the attribute prints on a CPU without its features,
// `{}` standing for the missing ones: a plain test is skipped, a
// `should_panic` test fails.
inline String test_skipped_message(Text test) {
  return "test `" + String(test) + "` skipped: this CPU lacks {}";
}
inline String test_cannot_run_message(Text test) {
  return "test `" + String(test) +
         "` cannot run: this CPU lacks {}, and a `should_panic` test that "
         "does not run fails";
}

// A function of a dispatched module whose signature names `name`, an item
// every copy defines for itself: no one signature fits all copies.
inline String dispatch_copy_item_message(Text name) {
  return "cannot dispatch: the signature names `" + String(name) +
         "`, which each copy defines for itself";
}

// An impl of a specialised module for a type from outside it, which every
// copy would hold, without `dispatch` to hold it once.
inline constexpr const char* shared_impl_message =
    "this impl would be repeated in every copy of the module, which the "
    "compiler rejects as duplicate definitions; add `dispatch` to the "
    "entries, or move the impl out of the module";
// A dispatched impl's associated constant or type naming `name`, an item
// every copy defines for itself, while the item is emitted once.
inline String dispatch_assoc_item_message(Text name) {
  return "cannot dispatch: this item is emitted once, outside the copies, "
         "and names `" +
         String(name) + "`, which each copy defines for itself";
}
inline constexpr const char* dispatch_marked_method_message =
    "cannot dispatch: a marked method of an impl that every copy holds, "
    "which no copy can leave out; put the method in a marked impl of its own";
inline constexpr const char* dispatch_impl_trait_message =
    "cannot dispatch: the method returns `impl Trait`, which is an opaque "
    "type of its own in each copy; return a concrete type or a "
    "`Box<dyn Trait>`";
inline constexpr const char* dispatch_unsafe_impl_message =
    "cannot dispatch: the rewrite does not take an `unsafe impl` or a "
    "`default impl`; move it out of the module";
inline constexpr const char* dispatch_impl_macro_message =
    "cannot dispatch: the methods a macro defines in this impl cannot be "
    "named in the copies; write them out, or move the impl out of the module";

// The panic of a dispatcher when no copy runs on the CPU: `entries` lists
// the entries' feature strings, each quoted, separated by ", ".
inline String dispatch_no_copy_message(Text module, Text entries) {
  return "no copy of `" + String(module) +
         "` can run on this CPU; its entries: " + String(entries);
}

// The environment variable that removes features from what the CPU reports
// to a dispatcher, read once per dispatched module.
inline constexpr const char* disable_features_variable =
    "LUNVEK_DISABLE_FEATURES";

// The panic of a dispatcher when the override rules out every entry the CPU
// could run: the variable's value, quoted as Rust's `{:?}` writes it, goes
// between the two parts.
struct DisabledMessage {
  String before;
  String after;
};
inline DisabledMessage dispatch_disabled_message(Text module, Text entries) {
  // One part at a time: GCC 11 does not destroy an aggregate's first member
  // when making its second throws (out of memory), and it would leak.
  DisabledMessage message;
  message.before = "no copy of `" + String(module) +
                   "` can run on this CPU with " + disable_features_variable +
                   "=";
  message.after = "; its entries: " + String(entries);
  return message;
}

// A copy's name that is no identifier, `quoted` as a Rust string literal.
inline String invalid_copy_name_message(Text quoted) {
  return "`" + String(quoted) + "` is not a valid identifier";
}

}  // namespace lunvek
