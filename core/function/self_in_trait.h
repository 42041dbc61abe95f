// Inside the local trait of a method's rewrite, `Self` is the trait's own
// (unsized) `Self`, so a `Self` nested in another type or in a bound would
// not compile there. The trait's declaration names the self type instead.
#pragma once

#include "tokens/token_buffer.h"

namespace lunvek {

// A type as it goes into the trait declaration: a type that is just `Self`,
// or `Self` directly behind a reference (`&Self`, `&'a mut Self`), stays;
// elsewhere every `Self` not followed by `::` becomes `self_type`.
void declaration_type(TokenBuffer& buffer, TokenRange type,
                      TokenRange self_type, TokenStream& out);

// Every `Self` not followed by `::` becomes `self_type` (for bounds and
// where clauses).
void replace_self(TokenBuffer& buffer, Slice<const TokenId> tokens,
                  TokenRange self_type, TokenStream& out);

}  // namespace lunvek
