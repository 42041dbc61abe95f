// Inside the local trait of a method's rewrite, `Self` is the trait's own
// (unsized) `Self`, so a `Self` nested in another type or in a bound would
// not compile there. The trait's declaration names the self type instead.
#pragma once

#include <span>

#include "function/process_function.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// How the trait's declaration spells what the method writes with `Self`.
struct TraitSelf {
  TokenRange self_type;
  // The associated types the trait declares (`type Output: ?Sized;`), and
  // `<SELF_TYPE as __Impl_NAME__<..>>`, which stands for `Self` in
  // `Self::NAME` for each of them: the declaration cannot tell whether such
  // a type is sized (`Option<Self::Item>` needs it to be), while its value
  // in the trait's one impl can.
  std::span<const AssocType> assoc_types;
  TokenStream projection;
};

// A type as it goes into the trait declaration: a type that is just `Self`,
// or `Self` directly behind a reference (`&Self`, `&'a mut Self`), stays;
// elsewhere every `Self` not followed by `::` becomes the self type, and
// `Self::NAME` of a declared associated type goes through the projection.
void declaration_type(TokenBuffer& buffer, TokenRange type,
                      const TraitSelf& trait_self, TokenStream& out);

// The same for bounds and where clauses.
void replace_self(TokenBuffer& buffer, std::span<const TokenId> tokens,
                  const TraitSelf& trait_self, TokenStream& out);

}  // namespace lunvek
