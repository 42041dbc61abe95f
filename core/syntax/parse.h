// The item parser: token trees to the syntax elements of items.h. It accepts
// all item syntax of stable Rust (the compiler only hands a macro what it
// accepted) and validates only what the rewrites need. Messages follow one
// set of rules (see expect.h).
#pragma once

#include "base/error_value.h"
#include "syntax/items.h"
#include "tokens/cursor.h"

namespace lunvek {

// One item at the cursor, outer attributes included.
Result<Item> parse_item(Cursor& cursor);

// The whole stream as exactly one item; left-over tokens give
// "unexpected token".
Result<Item> parse_whole_item(Cursor cursor);

// The whole stream as one module: outer attributes, visibility, optional
// `unsafe`, then `mod` is required ("expected `mod`" at any other token).
Result<Item> parse_whole_module(Cursor cursor);

// Outer attributes (`#[...]`) at the cursor.
Result<Attributes> parse_outer_attributes(Cursor& cursor);
// Inner attributes (`#![...]`) at the cursor.
Result<Attributes> parse_inner_attributes(Cursor& cursor);

// `#[cfg_attr(PREDICATE, ATTR, ...)]` taken apart: the predicate as
// written and each listed attribute, read as an attribute without `#` and
// brackets (`pound` and `bracket` absent, `range` its own tokens) and with
// the style of the attribute that lists it.
struct CfgAttr {
  TokenRange predicate;
  TokenId comma = no_token;  // after the predicate
  Attributes attrs;
};

// `attr` is a list-form `cfg_attr`; a predicate, `,` and attributes are
// required in that order.
Result<CfgAttr> parse_cfg_attr(TokenBuffer& buffer, const Attribute& attr);

// The whole stream as exactly one string literal, plain or raw; the literal's
// token id.
Result<TokenId> parse_whole_string_literal(Cursor cursor);

// The whole stream as one or more string literals separated by commas, a
// trailing comma allowed; their token ids in order.
Result<Vec<TokenId>> parse_string_literal_list(Cursor cursor);

}  // namespace lunvek
