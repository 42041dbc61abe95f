// Impl blocks: `default`? `unsafe`? `impl` generics? (`!`? trait `for`)?
// self type, where clause, then a body of inner attributes and associated
// items.
#include <utility>

#include "syntax/generics.h"
#include "syntax/item_parts.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/print_group.h"
#include "syntax/scan.h"

namespace lunvek {
namespace {

// `for<'a>` (or `for<>`) begins a higher-ranked type or bound; any other
// `for` after the trait separates it from the self type.
bool starts_higher_ranked(const Cursor& cursor) {
  // With the cursor at `for`, `for<'a> Fn(&'a u8)` is higher-ranked, while in `impl Tr for <T as
  // Tr>::Out` a name follows the `<`, so that `for` separates.
  return cursor.is_punct("<", 1) &&
         (at_lifetime(cursor, 2) || cursor.is_punct(">", 2));
}

// A type (or trait path) up to the body, `where`, `;` or, when `stop_at_for`,
// the separating `for`.
TokenRange scan_impl_type(Cursor& cursor, bool stop_at_for) {
  std::uint32_t start = cursor.position();
  TopLevelScan scan(cursor);
  while (!cursor.at_end() && !cursor.is_punct(";")) {
    if (scan.at_top()) {
      // Braces count only outside angle brackets: in `Foo<{ N }>` they hold a const argument and
      // belong to the type.
      if (cursor.is_group(Delimiter::brace) || cursor.is_ident("where")) break;
      if (stop_at_for && cursor.is_ident("for") &&
          !starts_higher_ranked(cursor)) {
        break;
      }
    }
    scan.step();
  }
  return cursor.since(start);
}

Status parse_header(Cursor& cursor, ImplBlock& impl) {
  if (starts_impl_generics(cursor)) {
    if (Status error = parse_generic_params(cursor, impl.generics)) {
      return error;
    }
  }
  if (cursor.is_punct("!")) impl.negative = cursor.next();
  // Whether this is the trait or the self type is known once the next token is seen. In `impl<T>
  // Tr for Vec<T>` it is `Tr` and becomes `trait_path`; in `impl<T> Vec<T>` it is the self type.
  TokenRange first = scan_impl_type(cursor, true);
  if (cursor.is_ident("for")) {
    if (first.empty()) return expected_here(cursor, "trait");
    impl.trait_path = first;
    impl.for_token = cursor.next();
    impl.self_type = scan_impl_type(cursor, false);
  } else if (impl.negative != no_token) {
    // `impl !Tr {}` is refused, since a negative impl has to name the type that lacks the trait.
    return expected_here(cursor, "`for`");
  } else {
    impl.self_type = first;
  }
  if (impl.self_type.empty()) return expected_here(cursor, "type");
  if (cursor.is_ident("where")) parse_where_clause(cursor, impl.generics.where);
  return nothing;
}

Status parse_body(TokenBuffer& buffer, ImplBlock& impl) {
  Cursor inner = Cursor::inside(buffer, impl.body);
  std::uint32_t start = inner.position();
  // Inner attributes can stand only at the start of the body, so they are read before the items.
  Result<Attributes> inner_attrs = parse_inner_attributes(inner);
  if (!inner_attrs) return inner_attrs.take_error();
  impl.inner_attrs = inner_attrs.take();
  impl.inner_attr_range = inner.since(start);
  while (!inner.at_end()) {
    // Items are read in impl context, where a nested `impl` or `mod` comes back raw. The first
    // item that fails makes the whole impl fail.
    Result<Item> item = parse_item_in(inner, ItemContext::impl_block);
    if (!item) return item.take_error();
    impl.items.push_back(item.take());
  }
  return nothing;
}

}  // namespace

Result<Item> parse_impl(Cursor& cursor, ItemPrefix& prefix) {
  auto impl = Box<ImplBlock>::make();
  impl->default_token = prefix.default_token;
  if (cursor.is_ident("unsafe")) impl->unsafe_token = cursor.next();
  // `header` begins at `impl`, leaving out `default` and `unsafe`, and ends before the body, where
  // clause included.
  std::uint32_t header_start = cursor.position();
  Result<TokenId> impl_token = expect_keyword(cursor, "impl");
  if (!impl_token) return impl_token.take_error();
  impl->impl_token = *impl_token;
  if (Status error = parse_header(cursor, *impl)) return std::move(*error);
  impl->header = cursor.since(header_start);
  Result<TokenId> body = expect_group(cursor, Delimiter::brace);
  if (!body) return body.take_error();
  impl->body = *body;
  if (Status error = parse_body(cursor.buffer(), *impl)) {
    return std::move(*error);
  }
  // An impl block has no visibility; one written anyway is not modelled.
  if (!prefix.vis.empty()) return finish_item(ItemKind::raw, prefix, cursor);
  // `finish_item` takes the attributes out of `prefix` and ends the item at the cursor, so it runs
  // once the body has been passed.
  Item item = finish_item(ItemKind::impl, prefix, cursor);
  item.impl = std::move(impl);
  return item;
}

void print_impl(TokenBuffer& buffer, const ImplBlock& impl, TokenStream& out) {
  for (TokenId token :
       {impl.default_token, impl.unsafe_token, impl.impl_token}) {
    if (token != no_token) out.push_back(token);
  }
  append(out, buffer, impl.generics.range);
  if (impl.negative != no_token) out.push_back(impl.negative);
  append(out, buffer, impl.trait_path);
  if (impl.for_token != no_token) out.push_back(impl.for_token);
  append(out, buffer, impl.self_type);
  if (impl.generics.where.present()) {
    out.push_back(impl.generics.where.where_token);
    append(out, buffer, impl.generics.where.predicates);
  }
  if (impl.body == no_token) return;
  // The body is built again from the parsed parts, so the output follows `items` and `inner_attrs`
  // rather than the original contents of the group.
  TokenStream contents;
  print_attributes(buffer, impl.inner_attrs, contents);
  for (const Item& item : impl.items) print_item(buffer, item, contents);
  out.push_back(body_group(buffer, impl.body, contents));
}

}  // namespace lunvek
