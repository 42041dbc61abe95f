// Printing syntax elements back to tokens, and the generic-parameter forms
// the rewrites emit. Printing appends ids to a TokenStream; tokens the
// printer supplies itself (commas, angle brackets) carry the call-site span.
#pragma once

#include "syntax/items.h"

namespace lunvek {

// Each prints exactly the tokens the element was parsed from, assembled from
// its parts, so a round trip checks that the parts cover the input.
void print_attributes(const TokenBuffer& buffer, const Attributes& attrs,
                      TokenStream& out);
// An item prints its outer attributes and then the rest: for the modelled
// kinds the printer of that kind below, which prints what follows the outer
// attributes. An impl block or module prints its body from its inner
// attributes and items, so changes to the item list show. The body is the
// original group token when its contents come out unchanged, else a new
// group with the original's spans: hence the mutable buffer.
void print_item(TokenBuffer& buffer, const Item& item, TokenStream& out);
// Visibility, `default`, signature and then the body token as it came
// (holding the inner attributes).
void print_function(const TokenBuffer& buffer, const FnItem& fn,
                    TokenStream& out);
void print_impl(TokenBuffer& buffer, const ImplBlock& impl, TokenStream& out);
void print_module(TokenBuffer& buffer, const ModItem& mod, TokenStream& out);
// A module item with a body, its outer attributes as the item now has them
// and its body holding `contents` in place of its inner attributes and items
// (which the rewrites have replaced).
void print_module_with_contents(TokenBuffer& buffer, const Item& module,
                                const TokenStream& contents, TokenStream& out);

// `<'a, T: Bound, const N: usize>`: lifetimes first, defaults dropped;
// nothing for an empty list.
void print_decl_generics(TokenBuffer& buffer, const Generics& generics,
                         TokenStream& out);
// `<'a, T, N>`; nothing for an empty list.
void print_use_generics(TokenBuffer& buffer, const Generics& generics,
                        TokenStream& out);
// `::<T, N>`: type and const parameters only, since explicit lifetime
// arguments are refused wherever a lifetime is late-bound; nothing when there
// are none.
void print_turbofish(TokenBuffer& buffer, const Generics& generics,
                     TokenStream& out);
// `where` and its predicates; nothing when absent or empty.
void print_where(const TokenBuffer& buffer, const Generics& generics,
                 TokenStream& out);

// The span of an element printed as `printed`: its first token tree's span
// (a group's whole span), the call site when it printed as nothing.
SpanId span_of(const TokenBuffer& buffer, const TokenStream& printed);

// The span of the first token tree of `range`, the call site when it is
// empty.
SpanId first_span(const TokenBuffer& buffer, TokenRange range);

}  // namespace lunvek
