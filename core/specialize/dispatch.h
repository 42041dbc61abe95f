// The dispatcher module that `dispatch`, as the last entry of
// `unsafe_target_feature_specialize`, asks for: a module with the original
// name, visibility and attributes, holding the module's `use` declarations
// and, for every public function directly in the module, a function of the
// same signature that calls the copy of the last entry whose features the
// running CPU has.
#pragma once

#include "specialize/specialize_args.h"
#include "syntax/items.h"
#include "tokens/string.h"
#include "tokens/vec.h"

namespace lunvek {

// One entry as the dispatcher needs it.
struct DispatchEntry {
  TokenId lit = no_token;                 // its feature literal
  const TokenRange* condition = nullptr;  // a conditional entry's predicate
  TokenId copy_name = no_token;           // the identifier of its copy
  Vec<String> features;                   // its selection list
  bool refused = false;  // its copy is a compile error in the copy's place
};

// How the dispatcher reaches the standard library, from `dispatch(...)`.
struct DispatchOptions {
  DispatchStd std = DispatchStd::always;
  TokenRange std_if;  // the predicate, for DispatchStd::where_cfg
};

// The body of a dispatched function: a match on the module's cached choice
// with one arm per entry, from the last, that evaluates `calls[k]` (the
// call of entry k's copy), the detection when there is no choice yet, and
// a panic when no copy fits; in one `unsafe` block for an `unsafe fn`
// (`unsafe_token`). Where `out_of_line` has an expression for entry k, a
// build that enables k's features (and has a better entry) evaluates that
// instead: the same call through a function that is never inlined. With
// no choice yet, `again` is evaluated: the detection and the call of the
// dispatcher again; without it, the match loops after the detection.
void emit_dispatch_body(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                        const Vec<TokenStream>& calls,
                        const Vec<TokenStream>& out_of_line,
                        const TokenStream& again, TokenId unsafe_token,
                        TokenStream& out);

// `module` is a fresh parse of the annotated module; a module without body,
// or one whose copies were refused (each refusal stands already), yields
// nothing. A function it refuses stands as a compile error in its
// place; a function the copies refuse is left to their errors.
void emit_dispatcher(TokenBuffer& buffer, Item module,
                     const Vec<DispatchEntry>& entries,
                     const DispatchOptions& options, TokenStream& out);

}  // namespace lunvek
