#include "specialize/specialize_args.h"

#include "syntax/expect.h"

namespace lunvek {
namespace {

Result<Conditional> parse_conditional(Cursor inside) {
  Result<TokenId> lit = expect_string_literal(inside);
  if (!lit) return lit.take_error();
  Result<TokenId> comma = expect_punct(inside, ",");
  if (!comma) return comma.take_error();
  return Conditional{*lit, inside.rest()};
}

Result<SpecializeArg> parse_specialize_arg(Cursor& cursor) {
  // The contextual keyword: an identifier with exactly that text, so
  // `Conditional` is not it.
  if (cursor.eat_ident("conditional")) {
    Result<TokenId> group = expect_group(cursor, Delimiter::parenthesis);
    if (!group) return group.take_error();
    Result<Conditional> conditional =
        parse_conditional(Cursor::inside(cursor.buffer(), *group));
    if (!conditional) return conditional.take_error();
    return SpecializeArg::conditional(*conditional);
  }
  Result<TokenId> lit = expect_string_literal(cursor);
  if (!lit) return lit.take_error();
  return SpecializeArg::plain(*lit);
}

// `dispatch`, or `dispatch(...)`, counts only as the list's last entry, a
// trailing comma allowed; anywhere else it is an entry that is not a string
// literal, refused as before.
bool at_final_dispatch(const Cursor& cursor) {
  if (!cursor.is_ident("dispatch")) return false;
  std::uint32_t size = cursor.is_group(Delimiter::parenthesis, 1) ? 2 : 1;
  return cursor.remaining() == size ||
         (cursor.remaining() == size + 1 && cursor.is_punct(",", size));
}

// The inside of `dispatch(...)`: `no_std`, or `std_if(<cfg predicate>)`.
[[nodiscard]] Status parse_dispatch_std(Cursor inside, SpecializeArgs& args) {
  Lookahead lookahead(inside);
  if (lookahead.keyword("no_std")) {
    inside.next();
    args.std = DispatchStd::never;
  } else if (lookahead.keyword("std_if")) {
    inside.next();
    Result<TokenId> group = expect_group(inside, Delimiter::parenthesis);
    if (!group) return group.take_error();
    Cursor predicate = Cursor::inside(inside.buffer(), *group);
    if (predicate.at_end()) return expected_here(predicate, "a cfg predicate");
    args.std = DispatchStd::where_cfg;
    args.std_if = predicate.rest();
  } else {
    return lookahead.error();
  }
  return expect_end(inside);
}

}  // namespace

Result<SpecializeArgs> parse_specialize_args(Cursor cursor) {
  SpecializeArgs args;
  while (!cursor.at_end()) {
    if (at_final_dispatch(cursor)) {
      args.dispatch = cursor.next();
      if (cursor.is_group(Delimiter::parenthesis)) {
        Cursor inside = Cursor::inside(cursor.buffer(), cursor.next());
        if (Status refused = parse_dispatch_std(inside, args)) {
          return std::move(*refused);
        }
      }
      break;
    }
    Result<SpecializeArg> entry = parse_specialize_arg(cursor);
    if (!entry) return entry.take_error();
    args.entries.push_back(*entry);
    if (cursor.at_end()) break;
    Result<TokenId> comma = expect_punct(cursor, ",");
    if (!comma) return comma.take_error();
  }
  return args;
}

}  // namespace lunvek
