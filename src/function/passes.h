// The two passes of the function rewrite that sort a function's parameters
// and attributes, each ending at the first construct it must refuse.
#pragma once

#include "syntax/error_value.h"
#include "syntax/items.h"

namespace lunvek {

// The three parameter lists, same length and order as the input.
struct ParameterLists {
  Vec<TokenStream> declared;    // as written, patterns included
  Vec<TokenStream> forwarding;  // `x: TYPE`, receivers as written
  Vec<TokenId> call_args;       // `x`, `__arg_I__`, `self`
};

// Refusals in the order the rewrite checks them: receiver attributes, typed
// receivers, receivers outside an impl, parameter attributes, patterns other
// than an identifier or `_`. `std::nullopt` when all parameters pass.
std::optional<ErrorValue> parameter_pass(TokenBuffer& buffer,
                                         const Signature& sig, bool in_impl,
                                         ParameterLists& lists);

struct SortedAttributes {
  TokenStream kept_outer;  // printed as written, in order
  TokenStream kept_inner;  // inner ones, kept inner at the outer body's start
  bool inline_marker = false;
  bool test_guard = false;
};

// The accepted attributes (`inline`, `inline(always)`, `test`,
// `rustfmt::skip`, `cfg(..)`, `allow(..)`, `deny(..)`, `doc = ..`); the first
// other one is refused at its `#`.
std::optional<ErrorValue> attribute_pass(TokenBuffer& buffer,
                                         const Attributes& attrs,
                                         SortedAttributes& sorted);

}  // namespace lunvek
