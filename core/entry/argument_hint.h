// The argument of `#[unsafe_target_feature(...)]` as it should have been
// written, for the message of a mistaken one.
#pragma once

#include "tokens/string.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// The features `args` names, as the one string literal they belong in:
// `avx2`, `("avx2", "fma")` and `"avx2" "fma"` give "avx2" and "avx2,fma".
// Each part between commas is a string literal's value or the text of the
// other tokens (`sse4.1`), inside parentheses too; with none, or with
// tokens no feature name is made of (`-1`, `true`), "avx2".
String corrected_argument(TokenBuffer& buffer, TokenRange args);

}  // namespace lunvek
