// The library's own messages, each written once; parse errors compose theirs
// from lookahead instead (see syntax/expect.h).
#pragma once

#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {

// Every refusal of the rewrite starts with this, then says why and what to
// do after a `: `, on one line: a stable proc macro has no help notes.
inline constexpr const char* unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]";
inline String unsupported_because(Text reason_and_fix) {
  return String(unsupported_message) + ": " + String(reason_and_fix);
}
inline constexpr const char* receiver_unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]; put the attribute on the "
    "outer `impl`: a `self` parameter makes this a method, which the rewrite "
    "wraps only from its impl block";

inline constexpr const char* const_fn_reason =
    "`const fn` cannot carry target features; leave it outside the annotated "
    "item";
inline constexpr const char* variadic_reason =
    "a C-variadic function cannot hand its `...` on to an inner function; "
    "write it as an `unsafe extern \"C\" fn`, which gets the features as it "
    "stands";
inline constexpr const char* param_attribute_reason =
    "the compiler takes only `cfg` and lint attributes on a parameter; "
    "remove this one";
inline constexpr const char* unsafe_impl_reason =
    "an `unsafe impl` is not rewritten; move the functions that need the "
    "features into an impl block without `unsafe`";
inline constexpr const char* default_impl_reason =
    "a `default impl` (specialization, unstable) is not rewritten; move the "
    "functions that need the features into a plain impl block";
inline constexpr const char* default_fn_reason =
    "a `default fn` (specialization, unstable) is not rewritten; move it into "
    "an impl block of its own without the attribute";
inline constexpr const char* raw_item_reason =
    "the rewrite reads only functions with a body, impl blocks and modules; "
    "put the attribute on those that need the features";
inline constexpr const char* unread_item_reason =
    "the copies cannot tell whether this item is theirs, as the rewrite does "
    "not read its form; move it out of the module";

// An attribute of a rewritten function whose path the rewrite does not
// know, so it cannot tell on which of the two functions it belongs.
inline String unknown_attribute_reason(Text path) {
  return "the rewrite does not know whether `" + String(path) +
         "` belongs on the safe function or on the inner one with the "
         "features; make the function an `unsafe fn`, which keeps its "
         "attributes as written, or leave it outside the annotated item";
}
inline constexpr const char* stray_marker_reason =
    "`for_target_feature` marks items of a module under "
    "`#[unsafe_target_feature_specialize(...)]`; remove it, or specialise the "
    "module";
// A known attribute in a form the compiler does not take: `forms` lists
// the forms it does, each in backticks.
inline String attribute_form_reason(Text path, Text forms) {
  return "`" + String(path) + "` is not written in a form the compiler " +
         "takes; write it as " + String(forms);
}
// The annotated item is of a kind the attribute does not reach.
inline String item_kind_reason(Text kind) {
  return String(kind) +
         " holds no function to rewrite; put the attribute on the functions, "
         "impl blocks or modules that need the features";
}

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
// A dispatched function that returns `impl Trait`.
inline constexpr const char* dispatch_fn_impl_trait_message =
    "cannot dispatch: the function returns `impl Trait`, which is an opaque "
    "type of its own in each copy; return a concrete type or a "
    "`Box<dyn Trait>`";
inline constexpr const char* dispatch_unsafe_impl_message =
    "cannot dispatch: the rewrite does not take an `unsafe impl` or a "
    "`default impl`; move it out of the module";
inline constexpr const char* dispatch_impl_macro_message =
    "cannot dispatch: the methods a macro defines in this impl cannot be "
    "named in the copies; write them out, or move the impl out of the module";

// A mistaken argument of the attribute: the parser's `message`, then the
// argument as it should be written, `corrected` (a Rust string literal).
inline String argument_message(Text message, Text corrected) {
  return String(message) +
         ": the features go in one string, separated by commas; write "
         "`#[unsafe_target_feature(" +
         String(corrected) + ")]`";
}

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
