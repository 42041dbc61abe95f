// Functions: qualifiers, name, generics, parameters, return type, where
// clause and body. Only the body's leading inner attributes are read, so a
// host may keep the rest of the body on its side.
#include <utility>

#include "syntax/generics.h"
#include "syntax/item_parts.h"
#include "syntax/params.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/scan.h"
#include "tokens/option.h"

namespace lunvek {
namespace {

// The ABI name after `extern`, written out or as a macro's `$abi:literal`.
bool at_abi_name(const Cursor& cursor) {
  if (is_string_literal(cursor.buffer(), cursor.peek())) return true;
  Option<Cursor> fragment = inside_invisible(cursor);
  return fragment && fragment->remaining() == 1 &&
         is_string_literal(cursor.buffer(), fragment->peek());
}

void parse_qualifiers(Cursor& cursor, Signature& sig) {
  if (cursor.is_ident("const")) sig.const_token = cursor.next();
  if (cursor.is_ident("async")) sig.async_token = cursor.next();
  if (cursor.is_ident("unsafe")) {
    sig.unsafe_token = cursor.next();
  } else if (cursor.is_ident("safe") &&
             (cursor.is_ident("fn", 1) || cursor.is_ident("extern", 1))) {
    sig.safe_token = cursor.next();
  }
  if (cursor.is_ident("extern")) {
    std::uint32_t start = cursor.position();
    cursor.advance();
    if (at_abi_name(cursor)) cursor.advance();
    sig.abi = cursor.since(start);
  }
}

// The qualifiers that could still stand before `fn`, for the message.
ErrorValue missing_fn(const Cursor& cursor, const Signature& sig) {
  Lookahead lookahead(cursor);
  bool no_safety = sig.unsafe_token == no_token && sig.safe_token == no_token;
  if (sig.abi.empty()) {
    if (sig.async_token == no_token && no_safety) lookahead.keyword("async");
    if (no_safety) lookahead.keyword("unsafe");
    lookahead.keyword("extern");
  }
  lookahead.keyword("fn");
  return lookahead.error();
}

// A word no type holds, which begins the next item: a return type left
// half-typed ends before it, so that the item after it stays an item.
bool begins_next_item(const Cursor& cursor) {
  // Not `use` (`impl Trait + use<'a>`) nor `static` (`'static`).
  for (Text word : {"pub", "struct", "enum", "mod", "trait", "macro_rules"}) {
    if (cursor.is_ident(word)) return true;
  }
  // `fn(u8)` is a type; `fn name` is not.
  if (!cursor.is_ident("fn")) return false;
  TokenId after = cursor.peek(1);
  return after != no_token && cursor.buffer()[after].kind == TokenKind::ident;
}

// `->` and a type, up to `where`, the body or `;`.
Status parse_return_type(Cursor& cursor, Signature& sig) {
  std::uint32_t start = cursor.position();
  cursor.advance(2);
  std::uint32_t type_start = cursor.position();
  TopLevelScan scan(cursor, cursor.buffer().child(type_start - 1));
  while (!cursor.at_end() && !cursor.is_punct(";") &&
         !(scan.at_top() && (cursor.is_ident("where") || at_block(cursor)))) {
    if (begins_next_item(cursor)) {
      return expected_here(cursor, cursor.position() == type_start
                                       ? Text("type")
                                       : Text("`where` or curly braces"));
    }
    scan.step();
  }
  if (cursor.position() == type_start) return expected_here(cursor, "type");
  sig.ret = cursor.since(start);
  sig.ret_type = {type_start, sig.ret.end};
  return nothing;
}

// From the qualifiers through the where clause.
Status parse_signature(Cursor& cursor, Signature& sig) {
  parse_qualifiers(cursor, sig);
  if (!cursor.is_ident("fn")) return missing_fn(cursor, sig);
  sig.fn_token = cursor.next();
  Result<TokenId> name = expect_name(cursor);
  if (!name) return name.take_error();
  sig.name = *name;
  if (cursor.is_punct("<")) {
    if (Status error = parse_generic_params(cursor, sig.generics)) {
      return error;
    }
  }
  Result<TokenId> params = expect_group(cursor, Delimiter::parenthesis);
  if (!params) return params.take_error();
  sig.params_group = *params;
  if (Status error = parse_fn_params(cursor.buffer(), sig)) return error;
  if (cursor.is_punct("->")) {
    if (Status error = parse_return_type(cursor, sig)) return error;
  }
  if (cursor.is_ident("where")) parse_where_clause(cursor, sig.generics.where);
  return nothing;
}

// The inner attributes that open the body, read from as little of the body
// as the host will give.
Status parse_body_start(TokenBuffer& buffer, FnItem& fn) {
  if (buffer[fn.body].delimiter() == Delimiter::none) {
    fn.body_rest = buffer.contents(fn.body);
    return nothing;
  }
  TokenRange lead = buffer.leading_contents(fn.body);
  Cursor inner(buffer, lead, buffer[fn.body].close_span);
  Result<Attributes> inner_attrs = parse_inner_attributes(inner);
  if (!inner_attrs) return inner_attrs.take_error();
  fn.inner_attrs = inner_attrs.take();
  fn.body_rest = inner.rest();
  return nothing;
}

}  // namespace

Result<Item> parse_function(Cursor& cursor, ItemPrefix& prefix,
                            ItemContext context) {
  auto fn = Box<FnItem>::make();
  std::uint32_t sig_start = cursor.position();
  if (Status error = parse_signature(cursor, fn->sig)) {
    return std::move(*error);
  }
  fn->sig_range = cursor.since(sig_start);
  Lookahead lookahead(cursor);
  if (fn->sig.ret.empty() && !fn->sig.generics.where.present()) {
    lookahead.punct("->");
  }
  if (!fn->sig.generics.where.present()) lookahead.keyword("where");
  // `$body:block` from a macro stands for the body as it is: its inner
  // attributes stay inside the block it wraps.
  if (!lookahead.group(Delimiter::brace) && !at_block(cursor)) {
    if (!lookahead.punct(";")) return lookahead.error();
    // A function without a body is valid syntax (`fn f();`) but not a
    // function item for the rewrites.
    cursor.advance();
    return finish_item(ItemKind::raw, prefix, cursor);
  }
  fn->body = cursor.next();
  if (Status error = parse_body_start(cursor.buffer(), *fn)) {
    return std::move(*error);
  }
  // `default` belongs to associated functions only.
  if (prefix.default_token != no_token && context == ItemContext::module) {
    return finish_item(ItemKind::raw, prefix, cursor);
  }
  fn->vis = prefix.vis;
  fn->default_token = prefix.default_token;
  Item item = finish_item(ItemKind::function, prefix, cursor);
  item.fn = std::move(fn);
  return item;
}

void print_function(const TokenBuffer& buffer, const FnItem& fn,
                    TokenStream& out) {
  append(out, buffer, fn.vis);
  const Signature& sig = fn.sig;
  for (TokenId token : {fn.default_token, sig.const_token, sig.async_token,
                        sig.unsafe_token, sig.safe_token}) {
    if (token != no_token) out.push_back(token);
  }
  append(out, buffer, sig.abi);
  out.push_back(sig.fn_token);
  out.push_back(sig.name);
  append(out, buffer, sig.generics.range);
  out.push_back(sig.params_group);
  append(out, buffer, sig.ret);
  if (sig.generics.where.present()) {
    out.push_back(sig.generics.where.where_token);
    append(out, buffer, sig.generics.where.predicates);
  }
  if (fn.body != no_token) out.push_back(fn.body);
}

}  // namespace lunvek
