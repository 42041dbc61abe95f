// How the item parser's pieces meet: the part every item begins with, and
// one parser per construct, each starting at the first token after that part.
#pragma once

#include "syntax/expect.h"
#include "syntax/items.h"

namespace lunvek {

// Where an item stands decides which forms are modelled: a module models
// impl blocks and nested modules; an impl block models functions (with
// `default`), constants, types and macro invocations, and keeps everything
// else raw without looking into it.
enum class ItemContext : std::uint8_t { module, impl_block };

// What an item begins with, read before its kind is known.
struct ItemPrefix {
  std::uint32_t start = 0;  // the first outer attribute, else what follows
  Attributes attrs;
  std::uint32_t after_attrs = 0;
  TokenRange vis;
  TokenId default_token = no_token;
};

// Outer attributes and visibility; `default` is left for the caller, which
// knows whether the item may have one.
Status parse_item_prefix(Cursor& cursor, ItemPrefix& prefix);

// The item of `kind` that began at `prefix` and ends at the cursor. A raw
// item keeps no attribute list; its `after_attrs` is its whole range.
Item finish_item(ItemKind kind, ItemPrefix& prefix, const Cursor& cursor);

// One item at the cursor; a module's items are left for
// parse_module_items, so this never nests.
Result<Item> parse_item_in(Cursor& cursor, ItemContext context);

Result<Item> parse_function(Cursor& cursor, ItemPrefix& prefix,
                            ItemContext context);
Result<Item> parse_impl(Cursor& cursor, ItemPrefix& prefix);
// `unsafe`? `mod` name, then `;` or the body's inner attributes.
Result<Item> parse_module_head(Cursor& cursor, ItemPrefix& prefix);
// The items of `root`'s body and of every module nested in it, walked with
// an explicit stack so nesting depth costs no native stack.
Status parse_module_items(TokenBuffer& buffer, ModItem& root);
// Every other kind, found by its boundary and kept as tokens.
// `const`, `static`, `type`, `use`, `extern crate`: up to `;`. Without an
// `=` a kind that `needs_value` is kept raw.
Result<Item> parse_declaration_item(Cursor& cursor, ItemPrefix& prefix,
                                    ItemKind kind, bool needs_value);
// Up to `;` or a body outside angle brackets: struct, enum, union, extern
// block, and forms only skipped.
Result<Item> parse_braced_item(Cursor& cursor, ItemPrefix& prefix,
                               ItemKind kind);
// A trait, or a trait alias when it ends at `;`.
Result<Item> parse_trait_item(Cursor& cursor, ItemPrefix& prefix);
// `path! (...);`, `path! [...];`, `path! {...}`, `macro_rules! name {...}`.
Result<Item> parse_macro_item(Cursor& cursor, ItemPrefix& prefix);

}  // namespace lunvek
