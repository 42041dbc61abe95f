/*
 * Reads a `<...>` list into one entry per parameter and writes those entries back in the forms a
 * declaration, a use or a call needs. Parsing copies no tokens: an entry holds ranges for the
 * name, the whole parameter and the parameter short of its default. The printers differ in which
 * range they hand to `print_list`, which puts fresh punctuation around it. The where clause is
 * read by its own call, after the parameters, into the same `Generics`.
 */
#include "syntax/generics.h"

#include "syntax/keywords.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/scan.h"

namespace lunvek {
namespace {

// The name of one parameter after its attributes.
Status parse_param_name(Cursor& cursor, GenericParam& param) {
  std::uint32_t start = cursor.position();
  if (at_lifetime(cursor)) {
    param.kind = GenericParamKind::lifetime;
    cursor.advance(lifetime_size(cursor));
    param.name = cursor.since(start);
    return nothing;
  }
  if (cursor.is_ident("const")) {
    param.kind = GenericParamKind::constant;
    cursor.advance();
    // The name starts after `const`, so that `const N: usize` is passed on as `N` where the
    // parameter is used.
    start = cursor.position();
    Result<TokenId> name = expect_name(cursor);
    if (!name) return name.take_error();
    param.name = cursor.since(start);
    return nothing;
  }
  Lookahead lookahead(cursor);
  lookahead.add("lifetime");
  if (lookahead.name()) {
    param.kind = GenericParamKind::type;
    cursor.advance();
    param.name = cursor.since(start);
    return nothing;
  }
  lookahead.keyword("const");
  return lookahead.error();
}

}  // namespace

Status parse_generic_params(Cursor& cursor, Generics& generics) {
  std::uint32_t open = cursor.position();
  cursor.advance();  // `<`
  for (;;) {
    // Ends an empty `<>` as well as a list with a trailing comma.
    if (cursor.is_punct(">")) break;
    GenericParam param;
    // Taken before the attributes, so `range` and `without_default` keep them while `name` leaves
    // them out.
    std::uint32_t start = cursor.position();
    Result<Attributes> attrs = parse_outer_attributes(cursor);
    if (!attrs) return attrs.take_error();
    if (Status error = parse_param_name(cursor, param)) return error;
    // Bounds and default, up to a `,` or the closing `>` at this depth.
    std::uint32_t default_at = 0;
    bool has_default = false;
    // Counting `<` as 0 in `<T: Into<u8> = u8>`, the scan starts at the `:` (2), passes the inner
    // `>` (6) because it is nested, notes the `=` at 7 and stops at the last `>` (9): `range` is 1
    // to 9, `without_default` 1 to 7.
    TopLevelScan scan(cursor);
    while (!cursor.at_end()) {
      if (scan.at_top()) {
        if (cursor.is_punct(",") || scan.at_closing_angle()) break;
        if (!has_default && cursor.is_punct("=")) {
          has_default = true;
          default_at = cursor.position();
        }
      }
      scan.step();
    }
    param.range = cursor.since(start);
    param.without_default = {start, has_default ? default_at : param.range.end};
    generics.params.push_back(param);
    if (!cursor.eat_punct(",")) break;
  }
  Lookahead lookahead(cursor);
  if (!lookahead.punct(">")) {
    if (!cursor.at_end()) lookahead.punct(",");
    return lookahead.error();
  }
  cursor.advance();
  generics.range = cursor.since(open);
  return nothing;
}

bool starts_impl_generics(const Cursor& cursor) {
  if (!cursor.is_punct("<")) return false;
  if (cursor.is_punct(">", 1) || cursor.is_punct("#", 1)) return true;
  if (cursor.is_ident("const", 1)) return is_name(cursor, 2);
  std::uint32_t after = 0;
  if (at_lifetime(cursor, 1)) {
    after = 1 + lifetime_size(cursor, 1);
  } else if (is_name(cursor, 1)) {
    after = 2;
  } else {
    return false;
  }
  if (cursor.is_punct(">", after) || cursor.is_punct(",", after) ||
      cursor.is_punct("=", after)) {
    return true;
  }
  // `<T: Copy>` declares a parameter, but `<T::Out as Trait>` opens a qualified type, so the `:`
  // must not be the first half of `::`.
  return cursor.is_punct(":", after) && !cursor.is_punct("::", after);
}

// A brace group inside angle brackets, as in `Foo<{ N }>: Copy`, is a const argument and does not
// end the clause. A bare `where` leaves `predicates` empty without an error.
void parse_where_clause(Cursor& cursor, WhereClause& where) {
  where.where_token = cursor.next();
  std::uint32_t start = cursor.position();
  TopLevelScan scan(cursor);
  while (!cursor.at_end() && !cursor.is_punct(";") &&
         !(scan.at_top() && at_block(cursor))) {
    scan.step();
  }
  where.predicates = cursor.since(start);
}

namespace {

void push_punct(TokenBuffer& buffer, TokenStream& out, char c,
                Spacing spacing = Spacing::alone) {
  out.push_back(buffer.call_site_punct(c, spacing));
}

// `<`, each selected part with commas between, `>`; nothing when no part is
// selected. Lifetimes go first whatever their place in the list.
using PartOf = TokenRange (*)(const GenericParam&);

void print_list(TokenBuffer& buffer, const Generics& generics,
                bool with_lifetimes, PartOf part_of, TokenStream& out) {
  // Also picks the separator: the first part is preceded by `<`, later ones by `,`. If it is still
  // false at the end, no `>` is written.
  bool open = false;
  auto emit = [&](const GenericParam& param) {
    push_punct(buffer, out, open ? ',' : '<');
    open = true;
    append(out, buffer, part_of(param));
  };
  if (with_lifetimes) {
    for (const GenericParam& param : generics.params) {
      if (param.kind == GenericParamKind::lifetime) emit(param);
    }
  }
  for (const GenericParam& param : generics.params) {
    if (param.kind != GenericParamKind::lifetime) emit(param);
  }
  if (open) push_punct(buffer, out, '>');
}

}  // namespace

// Defaults are dropped because Rust does not accept them on functions or impl blocks.
void print_decl_generics(TokenBuffer& buffer, const Generics& generics,
                         TokenStream& out) {
  print_list(
      buffer, generics, true,
      [](const GenericParam& param) { return param.without_default; }, out);
}

void print_use_generics(TokenBuffer& buffer, const Generics& generics,
                        TokenStream& out) {
  print_list(
      buffer, generics, true,
      [](const GenericParam& param) { return param.name; }, out);
}

void print_turbofish(TokenBuffer& buffer, const Generics& generics,
                     TokenStream& out) {
  // Looks for a non-lifetime parameter before writing `::`, so a list of lifetimes alone yields
  // nothing; `<'a, T: Copy, const N: usize>` yields `::<T, N>`.
  for (const GenericParam& param : generics.params) {
    if (param.kind != GenericParamKind::lifetime) {
      push_punct(buffer, out, ':', Spacing::joint);
      push_punct(buffer, out, ':');
      print_list(
          buffer, generics, false, [](const GenericParam& p) { return p.name; },
          out);
      return;
    }
  }
}

void print_where(const TokenBuffer& buffer, const Generics& generics,
                 TokenStream& out) {
  if (!generics.where.present() || generics.where.predicates.empty()) return;
  out.push_back(generics.where.where_token);
  append(out, buffer, generics.where.predicates);
}

}  // namespace lunvek
