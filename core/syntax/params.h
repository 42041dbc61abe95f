// The parenthesised parameter list of a function.
#pragma once

#include "syntax/expect.h"
#include "syntax/items.h"

namespace lunvek {

// Fills `sig.params`, `sig.param_commas` and `sig.variadic` from the group
// `sig.params_group`. Parameters are split at commas outside angle brackets;
// each is a receiver, a typed parameter whose pattern is classified, or (last
// only) a variadic `...`.
Status parse_fn_params(TokenBuffer& buffer, Signature& sig);

}  // namespace lunvek
