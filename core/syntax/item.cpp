// Items: the part every item begins with (outer attributes, visibility,
// `default`), then a route by the keywords that follow.
#include <utility>

#include "syntax/item_parts.h"
#include "syntax/keywords.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/scan.h"
#include "syntax/visibility.h"

namespace lunvek {
namespace {

// Which parser an item goes to. It is not the final `ItemKind`: several routes can end in
// `ItemKind::raw`, depending on the context or on what the parser finds.
enum class Route : std::uint8_t {
  function,
  impl,
  module,
  extern_crate,
  extern_block,
  constant,
  static_item,
  type_alias,
  use,
  structure,
  enumeration,
  union_item,
  trait,
  macro,
  skipped,  // valid syntax with nothing to model: kept raw
  unknown,
};

// Whether `extern` (at `ahead`) opens a block rather than a function.
bool starts_extern_block(const Cursor& cursor, std::uint32_t ahead) {
  // Offsets count from the cursor. For `unsafe extern "C" {`, `ahead` is 1: the ABI literal is at
  // 2 and the brace at 3. Without an ABI the brace is looked for right after `extern`.
  ++ahead;
  if (cursor.is_literal(ahead)) ++ahead;
  return cursor.is_group(Delimiter::brace, ahead);
}

// After `const`: `const fn`, `const unsafe fn`, ... rather than a constant.
bool const_starts_function(const Cursor& cursor) {
  // `safe` needs a second token because it can also be a constant's name, as in `const safe: u8 =
  // 0;`.
  return cursor.is_ident("fn", 1) || cursor.is_ident("async", 1) ||
         cursor.is_ident("unsafe", 1) || cursor.is_ident("extern", 1) ||
         (cursor.is_ident("safe", 1) && cursor.is_ident("fn", 2));
}

bool starts_path(const Cursor& cursor) {
  if (cursor.is_punct("::")) return true;
  return is_name(cursor) || cursor.is_ident("self") ||
         cursor.is_ident("super") || cursor.is_ident("crate") ||
         cursor.is_ident("Self");
}

// The cursor still stands at `unsafe`, hence the offsets from 1; `parse_function` and `parse_impl`
// consume the word themselves.
Route route_after_unsafe(const Cursor& cursor) {
  if (cursor.is_ident("impl", 1)) return Route::impl;
  if (cursor.is_ident("mod", 1)) return Route::module;
  if (cursor.is_ident("trait", 1) ||
      (cursor.is_ident("auto", 1) && cursor.is_ident("trait", 2))) {
    return Route::trait;
  }
  if (cursor.is_ident("extern", 1)) {
    return starts_extern_block(cursor, 1) ? Route::extern_block
                                          : Route::function;
  }
  if (cursor.is_ident("fn", 1)) return Route::function;
  return Route::unknown;
}

// Looks ahead without moving the cursor. `starts_path` comes last because it accepts an ordinary
// name, and would take `union U {}` or `auto trait` for a macro call.
Route route_of(const Cursor& cursor) {
  if (cursor.is_ident("fn") || cursor.is_ident("async")) return Route::function;
  if (cursor.is_ident("const")) {
    return const_starts_function(cursor) ? Route::function : Route::constant;
  }
  if (cursor.is_ident("unsafe")) return route_after_unsafe(cursor);
  if (cursor.is_ident("extern")) {
    if (cursor.is_ident("crate", 1)) return Route::extern_crate;
    return starts_extern_block(cursor, 0) ? Route::extern_block
                                          : Route::function;
  }
  if (cursor.is_ident("impl")) return Route::impl;
  if (cursor.is_ident("mod")) return Route::module;
  if (cursor.is_ident("struct")) return Route::structure;
  if (cursor.is_ident("enum")) return Route::enumeration;
  if (cursor.is_ident("trait")) return Route::trait;
  if (cursor.is_ident("type")) return Route::type_alias;
  if (cursor.is_ident("use")) return Route::use;
  if (cursor.is_ident("static")) return Route::static_item;
  // Contextual keywords, each an identifier unless what follows says not.
  if (cursor.is_ident("safe") && cursor.is_ident("fn", 1)) {
    return Route::function;
  }
  if (cursor.is_ident("safe") && cursor.is_ident("static", 1)) {
    return Route::static_item;
  }
  // `union! {}` has no name after the word and falls through to the macro route.
  if (cursor.is_ident("union") && is_name(cursor, 1)) return Route::union_item;
  if (cursor.is_ident("auto") && cursor.is_ident("trait", 1)) {
    return Route::trait;
  }
  if (cursor.is_ident("macro")) return Route::skipped;  // `macro m() {}`
  if (cursor.is_group(Delimiter::none)) return Route::skipped;  // `$item`
  if (starts_path(cursor)) return Route::macro;
  return Route::unknown;
}

// What may follow `default` for it to be the keyword.
bool starts_defaultable(const Cursor& cursor) {
  // `default!()` has none of these after it and stays a macro call.
  for (const char* keyword :
       {"fn", "const", "async", "unsafe", "extern", "safe", "type", "impl"}) {
    if (cursor.is_ident(keyword, 1)) return true;
  }
  return false;
}

ErrorValue unknown_item(const Cursor& cursor) {
  if (!cursor.is_ident("unsafe")) return expected_here(cursor, "item");
  Cursor after = cursor;
  after.advance();
  Lookahead lookahead(after);
  for (const char* keyword : {"fn", "extern", "impl", "trait", "mod"}) {
    lookahead.keyword(keyword);
  }
  return lookahead.error();
}

Result<Item> parse_routed(Cursor& cursor, ItemPrefix& prefix, Route route,
                          ItemContext context) {
  bool in_module = context == ItemContext::module;
  switch (route) {
    case Route::function:
      return parse_function(cursor, prefix, context);
    case Route::impl:
      // Inside an impl block an `impl` or `mod` is not descended into: it is stepped over as raw
      // tokens.
      if (in_module) return parse_impl(cursor, prefix);
      return parse_braced_item(cursor, prefix, ItemKind::raw);
    case Route::module:
      if (in_module) return parse_module_head(cursor, prefix);
      return parse_braced_item(cursor, prefix, ItemKind::raw);
    case Route::extern_crate:
      return parse_declaration_item(cursor, prefix, ItemKind::extern_crate,
                                    false);
    case Route::extern_block:
      return parse_braced_item(cursor, prefix, ItemKind::extern_block);
    case Route::constant:
      return parse_declaration_item(cursor, prefix, ItemKind::constant, true);
    case Route::static_item:
      return parse_declaration_item(cursor, prefix, ItemKind::static_item,
                                    true);
    case Route::type_alias:
      return parse_declaration_item(cursor, prefix, ItemKind::type_alias, true);
    case Route::use:
      return parse_declaration_item(cursor, prefix, ItemKind::use, false);
    case Route::structure:
      return parse_braced_item(cursor, prefix, ItemKind::structure);
    case Route::enumeration:
      return parse_braced_item(cursor, prefix, ItemKind::enumeration);
    case Route::union_item:
      return parse_braced_item(cursor, prefix, ItemKind::union_item);
    case Route::trait:
      return parse_trait_item(cursor, prefix);
    case Route::macro:
      return parse_macro_item(cursor, prefix);
    case Route::skipped:
      // An invisible group is one token to step over; the other skipped item, `macro m() {}`, has
      // to be scanned to its end.
      if (cursor.is_group(Delimiter::none)) {
        cursor.advance();
        return finish_item(ItemKind::raw, prefix, cursor);
      }
      return parse_braced_item(cursor, prefix, ItemKind::raw);
    case Route::unknown:
      break;
  }
  return unknown_item(cursor);
}

// `default` is modelled on impl blocks, and inside an impl block on
// functions, constants and types; anywhere else it makes the item raw.
bool default_allowed(ItemKind kind, ItemContext context) {
  if (context == ItemContext::module) {
    return kind == ItemKind::impl;
  }
  return kind == ItemKind::function || kind == ItemKind::constant ||
         kind == ItemKind::type_alias;
}

bool modelled_in(ItemKind kind, ItemContext context) {
  if (context == ItemContext::module) return true;
  return kind == ItemKind::function || kind == ItemKind::constant ||
         kind == ItemKind::type_alias || kind == ItemKind::macro;
}

// `print_item` writes `attrs` and then `after_attrs`. Widening the latter to the whole range takes
// in the attributes' own tokens, so `attrs` has to be emptied or they would be printed twice.
void make_raw(Item& item) {
  item.kind = ItemKind::raw;
  item.attrs.clear();
  item.after_attrs = item.range;
  item.fn.reset();
  item.impl.reset();
  item.mod.reset();
}

// An item a macro hands on as `$item` stands in an invisible group. It is
// read, with the outer attributes written before the group, as if written
// without the group, so that the rewrites reach it; contents that are not
// one whole item stay raw, as before.
Option<Item> item_in_invisible(Cursor& cursor, const ItemPrefix& prefix,
                               ItemContext context) {
  // A visibility before the group, as in `pub $item`, is not merged into it. With none, the tokens
  // from `prefix.start` to the cursor are just the outer attributes.
  if (!prefix.vis.empty()) return nothing;
  Option<Cursor> inner = inside_invisible(cursor);
  if (!inner) return nothing;
  TokenBuffer& buffer = cursor.buffer();
  // Copied: building the group below grows the children list.
  Vec<TokenId> children;
  for (TokenId id : buffer.ids({prefix.start, cursor.position()})) {
    children.push_back(id);
  }
  for (TokenId id : buffer.ids(inner->rest())) children.push_back(id);
  TokenId group = buffer.regroup(cursor.peek(), children);
  Cursor contents = Cursor::inside(buffer, group);
  Result<Item> item = parse_item_in(contents, context);
  // A parse error is dropped here. The caller's cursor has not moved and `prefix` is untouched, so
  // `parse_item_in` can go on and keep the group raw.
  if (!item || !contents.at_end()) return nothing;
  cursor.advance();
  // The original tokens, for `print_item` to emit while the attribute count is still `attrs_read`.
  // For `#[a] $item` with `#[b] fn f() {}` inside, `read_through` spans 3 tokens (`#`, `[a]`, the
  // group) and `attrs_read` is 2.
  item->read_through = cursor.since(prefix.start);
  item->attrs_read = item->attrs.size();
  return item.take();
}

}  // namespace

// The cursor must be past the item's last token. For `#[a] pub fn f() {}` with `#` at 0, `range`
// is 0 to 7 and `after_attrs` 2 to 7, visibility included. Unless the item is raw, the attributes
// are moved out of `prefix`, so this is called once per item.
Item finish_item(ItemKind kind, ItemPrefix& prefix, const Cursor& cursor) {
  Item item;
  item.kind = kind;
  item.range = {prefix.start, cursor.position()};
  if (kind == ItemKind::raw) {
    item.after_attrs = item.range;
  } else {
    item.attrs = std::move(prefix.attrs);
    item.after_attrs = {prefix.after_attrs, cursor.position()};
  }
  return item;
}

Status parse_item_prefix(Cursor& cursor, ItemPrefix& prefix) {
  prefix.start = cursor.position();
  Result<Attributes> attrs = parse_outer_attributes(cursor);
  if (!attrs) return attrs.take_error();
  prefix.attrs = attrs.take();
  // Noted before the visibility is read, so that `after_attrs` takes it in and the item prints
  // whole.
  prefix.after_attrs = cursor.position();
  prefix.vis = parse_visibility(cursor);
  return nothing;
}

Result<Item> parse_item_in(Cursor& cursor, ItemContext context) {
  ItemPrefix prefix;
  if (Status error = parse_item_prefix(cursor, prefix)) {
    return std::move(*error);
  }
  // Comes before the `default` check and the routing, which would see just the group.
  if (Option<Item> unwrapped = item_in_invisible(cursor, prefix, context)) {
    return std::move(*unwrapped);
  }
  if (cursor.is_ident("default") && starts_defaultable(cursor)) {
    // Consumed first, so that `route_of` sees the keyword after it.
    prefix.default_token = cursor.next();
  }
  bool has_default = prefix.default_token != no_token;
  Result<Item> item = parse_routed(cursor, prefix, route_of(cursor), context);
  // Checked after parsing, since the kind is known only then; the cursor is past the item either
  // way.
  if (item && ((has_default && !default_allowed(item->kind, context)) ||
               !modelled_in(item->kind, context))) {
    make_raw(*item);
  }
  return item;
}

Result<Item> parse_item(Cursor& cursor) {
  Result<Item> item = parse_item_in(cursor, ItemContext::module);
  // `parse_item_in` returns a module as `parse_module_head` left it; its items are read here, as a
  // second step. An item without `mod` is returned as it is.
  if (item && item->kind == ItemKind::module && item->mod) {
    if (Status error = parse_module_items(cursor.buffer(), *item->mod)) {
      return std::move(*error);
    }
  }
  return item;
}

// The cursor is a copy, so the caller's does not move; tokens left after the item are an error.
Result<Item> parse_whole_item(Cursor cursor) {
  Result<Item> item = parse_item(cursor);
  if (!item) return item;
  if (Status error = expect_end(cursor)) return std::move(*error);
  return item;
}

void print_item(TokenBuffer& buffer, const Item& item, TokenStream& out) {
  // The attribute count is the sign of a change: while it equals `attrs_read`, the original tokens
  // are written, and edits elsewhere in the item are not. Adding or removing an attribute switches
  // to printing from the parsed parts.
  if (!item.read_through.empty() && item.attrs.size() == item.attrs_read) {
    append(out, buffer, item.read_through);
    return;
  }
  print_attributes(buffer, item.attrs, out);
  if (item.kind == ItemKind::function && item.fn) {
    print_function(buffer, *item.fn, out);
  } else if (item.kind == ItemKind::impl && item.impl) {
    print_impl(buffer, *item.impl, out);
  } else if (item.kind == ItemKind::module && item.mod) {
    print_module(buffer, *item.mod, out);
  } else {
    // For a raw item this is the whole item, attributes included; for the other kinds `attrs` was
    // printed above and this is the rest.
    append(out, buffer, item.after_attrs);
  }
}

SpanId span_of(const TokenBuffer& buffer, const TokenStream& printed) {
  return printed.empty() ? call_site_span : buffer[printed.front()].span;
}

// Positions index the children list, so the token is reached through `child`.
SpanId first_span(const TokenBuffer& buffer, TokenRange range) {
  return range.empty() ? call_site_span
                       : buffer[buffer.child(range.begin)].span;
}

}  // namespace lunvek
