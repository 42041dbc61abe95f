// The function rewrite: a safe outer function of the same name and signature
// around an `unsafe` inner function that carries the target features.
#pragma once

#include "base/error_value.h"
#include "syntax/assoc_type.h"
#include "syntax/feature_list.h"
#include "syntax/items.h"
#include "tokens/option.h"

namespace lunvek {

// An associated type a trait impl defines, which its methods may name as
// `Self::NAME`.
struct AssocType {
  AssocTypeParts parts;
  TokenStream definition;  // the item as written, attributes included
};

// What a method's rewrite needs of its impl block: the impl's generic
// parameters (with its where clause), its self type, and the associated
// types it defines (none for an inherent impl).
struct ImplContext {
  Generics generics;
  TokenRange self_type;
  // The impl block's `impl`, whose span the local impl takes: lints read a
  // rewritten body in the local impl as in the user's.
  TokenId impl_token = no_token;
  Vec<AssocType> assoc_types;
  // The trait a trait impl implements; empty for an inherent impl.
  TokenRange trait_path;
};

// What the function rewrite does with a function, by its signature alone:
// an `unsafe fn` is passed through with the features added; one with
// `const`, `async` on a compiler that builds a future's body without the
// features, or a variadic parameter is refused, in that order; any other is
// rewritten, an ABI staying on the outer function. The
// dispatcher asks here too, so that it forwards to every function the copies
// keep.
// Whether the compiler of that minor version compiles the future of a
// `#[target_feature]` `async fn` with the features: Rust 1.86, which made
// such functions safe, does; 1.63 does not (its future's body has none),
// and no compiler in between was measured.
[[nodiscard]] bool async_bodies_get_features(unsigned rustc_minor);

enum class Treatment : std::uint8_t { pass_through, rewrite };
[[nodiscard]] Result<Treatment> treatment_of(const TokenBuffer& buffer,
                                             const Signature& sig);

// Appends the rewritten function, or the pass-through form of an `unsafe fn`,
// for `function` (an item of kind function). Without `impl_context` it is a
// free function; with it, a function directly inside an impl block. A
// refusal is returned with nothing appended.
[[nodiscard]] Status process_function(TokenBuffer& buffer,
                                      const FeatureList& features,
                                      Item function,
                                      const ImplContext* impl_context,
                                      TokenStream& out);

}  // namespace lunvek
