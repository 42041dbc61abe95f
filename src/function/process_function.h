// The function rewrite: a safe outer function of the same name and signature
// around an `unsafe` inner function that carries the target features.
#pragma once

#include <optional>

#include "syntax/items.h"

namespace lunvek {

// What a method's rewrite needs of its impl block: the impl's generic
// parameters (with its where clause) and its self type.
struct ImplContext {
  Generics generics;
  TokenRange self_type;
};

// Appends the rewritten function, the pass-through form of an `unsafe fn`,
// or one rendered refusal. Without `impl_context` the function is a free
// function; with it, a function directly inside an impl block.
void process_function(TokenBuffer& buffer, TokenId feature, FnItem fn,
                      std::optional<ImplContext> impl_context,
                      TokenStream& out);

}  // namespace lunvek
