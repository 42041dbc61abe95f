// Inside the local trait of a method's rewrite, `Self` is the trait's own
// (unsized) `Self`, so a `Self` nested in another type or in a bound would
// not compile there. The trait's declaration names the self type instead.
#pragma once

#include "tokens/token_buffer.h"

namespace lunvek {

// How the declaration names the impl's self type.
struct SelfInTrait {
  TokenRange self_type;
  // The impl has no generic parameters: a constant the declaration reads
  // through `Self` (`[u8; Self::N]`) is read through the self type
  // (`<Arr>::N`), since constants of the trait's generic `Self` are not
  // allowed there. In a generic impl the compiler's own rule stands.
  bool concrete = false;
};

// A type as it goes into the trait declaration: a type that is just `Self`,
// or `Self` directly behind a reference (`&Self`, `&'a mut Self`), stays;
// elsewhere every `Self` not followed by `::` becomes the self type, and
// one followed by `::` in an array length or a braced constant becomes
// `<SELF_TYPE>` when the self type is concrete.
void declaration_type(TokenBuffer& buffer, TokenRange type,
                      const SelfInTrait& self, TokenStream& out);

// The same for bounds and where clauses.
void replace_self(TokenBuffer& buffer, Slice<const TokenId> tokens,
                  const SelfInTrait& self, TokenStream& out);

}  // namespace lunvek
