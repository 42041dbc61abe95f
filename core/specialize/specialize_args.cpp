#include "specialize/specialize_args.h"

#include "syntax/expect.h"
#include "tokens/string.h"

namespace lunvek {
namespace {

// Where an "expected ..." error about the next token points: the token's
// span, a group's opening delimiter.
SpanId expectation_span(const TokenBuffer& buffer, TokenId id) {
  const Token& token = buffer[id];
  return token.kind == TokenKind::group ? token.open_span : token.span;
}

ErrorValue expected(const Cursor& cursor, const char* what) {
  if (cursor.at_end()) {
    return ErrorValue::at(cursor.scope_end(),
                          String("unexpected end of input, expected ") + what);
  }
  return ErrorValue::at(expectation_span(cursor.buffer(), cursor.peek()),
                        String("expected ") + what);
}

// A missing punctuation token reads "expected `,`" even at the end.
ErrorValue expected_comma(const Cursor& cursor) {
  SpanId span = cursor.at_end()
                    ? cursor.scope_end()
                    : expectation_span(cursor.buffer(), cursor.peek());
  return ErrorValue::at(span, "expected `,`");
}

Result<TokenId> parse_string_literal(Cursor& cursor) {
  if (!is_string_literal(cursor.buffer(), cursor.peek())) {
    return expected(cursor, "string literal");
  }
  return cursor.next();
}

Result<Conditional> parse_conditional(Cursor inside) {
  Result<TokenId> lit = parse_string_literal(inside);
  if (!lit) return lit.take_error();
  if (!inside.eat_punct(",")) return expected_comma(inside);
  return Conditional{*lit, inside.rest()};
}

Result<SpecializeArg> parse_specialize_arg(Cursor& cursor) {
  // The contextual keyword: an identifier with exactly that text, so
  // `Conditional` is not it.
  if (cursor.eat_ident("conditional")) {
    if (!cursor.is_group(Delimiter::parenthesis)) {
      return expected(cursor, "parentheses");
    }
    Result<Conditional> conditional =
        parse_conditional(Cursor::inside(cursor.buffer(), cursor.next()));
    if (!conditional) return conditional.take_error();
    return SpecializeArg::conditional(*conditional);
  }
  Result<TokenId> lit = parse_string_literal(cursor);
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
  if (inside.eat_ident("no_std")) {
    args.std = DispatchStd::never;
  } else if (inside.eat_ident("std_if")) {
    if (!inside.is_group(Delimiter::parenthesis)) {
      return expected(inside, "parentheses");
    }
    Cursor predicate = Cursor::inside(inside.buffer(), inside.next());
    if (predicate.at_end()) return expected(predicate, "a cfg predicate");
    args.std = DispatchStd::where_cfg;
    args.std_if = predicate.rest();
  } else {
    return expected(inside, "`no_std` or `std_if`");
  }
  if (!inside.at_end()) {
    return ErrorValue::at(expectation_span(inside.buffer(), inside.peek()),
                          "unexpected token");
  }
  return nothing;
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
    if (!cursor.eat_punct(",")) return expected_comma(cursor);
  }
  return args;
}

}  // namespace lunvek
