// A method's body, moved into the local impl, no longer stands in the trait
// impl that put the implemented trait in scope: a trait named by a path
// (`impl fmt::Write for Buf`) must be brought into scope again for its
// provided methods and constants (`self.write_fmt(..)`, `Self::K`).
#pragma once

#include "tokens/token_buffer.h"

namespace lunvek {

// `use PATH as _;` (allowed to go unused) for a trait path of more than one
// segment, its generic arguments left off; nothing for a one-segment path,
// whose trait is in scope already, or an inherent impl's empty path.
void trait_import(TokenBuffer& buffer, TokenRange trait_path, TokenStream& out);

}  // namespace lunvek
