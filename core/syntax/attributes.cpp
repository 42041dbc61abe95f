// Outer (`#[...]`) and inner (`#![...]`) attributes: a path, then nothing,
// `= value` or one delimited group. The tokens of a list or a value are
// never looked into.
#include <utility>

#include "syntax/expect.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

// `::`? segment (`::` segment)*; keywords are allowed as segments
// (`#[unsafe(no_mangle)]`, `#[crate::x]`).
Status parse_attribute_path(Cursor& inner, Path& path) {
  // Taken before the optional `::`, so the path's range covers the leading colons as well as the
  // segments.
  std::uint32_t start = inner.position();
  if (inner.is_punct("::")) {
    path.leading_colons = true;
    // Each character of joined punctuation is a token of its own, so `::` takes two steps.
    inner.advance(2);
  }
  // An identifier is required at the start and again after every `::`, so an empty path and `a::`
  // both fail with "expected identifier". On success the cursor stands on the first token after
  // the path.
  for (;;) {
    Lookahead lookahead(inner);
    if (!lookahead.any_ident()) return lookahead.error();
    path.segments.push_back(inner.next());
    if (!inner.is_punct("::")) break;
    inner.advance(2);
  }
  path.range = inner.since(start);
  return nothing;
}

// What stands inside the brackets, read as its own stream. A macro's
// `#[$meta]` arrives as one invisible group, read through.
Status parse_attribute_body(TokenBuffer& buffer, Attribute& attr) {
  Cursor inner = Cursor::inside(buffer, attr.bracket);
  // Unwrapped only when the invisible group is the sole token in the brackets. The second cursor
  // then replaces the first, so the end checks below apply to the group's contents.
  if (inner.remaining() == 1 && inner.is_group(Delimiter::none)) {
    inner = Cursor::inside(buffer, inner.peek());
  }
  if (Status error = parse_attribute_path(inner, attr.path)) return error;
  if (inner.at_end()) {
    attr.form = AttrForm::path;
    return nothing;
  }
  if (inner.is_punct("=")) {
    inner.advance();
    attr.form = AttrForm::name_value;
    // Takes whatever is left, even nothing: `#[a =]` succeeds here with an empty value.
    attr.value = inner.rest();
    return nothing;
  }
  if (inner.is_group(Delimiter::parenthesis) ||
      inner.is_group(Delimiter::bracket) || inner.is_group(Delimiter::brace)) {
    attr.form = AttrForm::list;
    attr.list_group = inner.next();
  }
  // With no group taken, at least one token is still left here, so `#[a b]` fails at `b` and an
  // attribute without a form is not returned as a success. `#[a(b) c]` fails at `c` in the same
  // way.
  return expect_group_end(inner, Delimiter::bracket);
}

// The caller must have seen the `#`, and for the inner style the `!` too, because both are stepped
// over unchecked.
Result<Attribute> parse_attribute(Cursor& cursor, AttrStyle style) {
  Attribute attr;
  attr.style = style;
  std::uint32_t start = cursor.position();
  attr.pound = cursor.next();
  if (style == AttrStyle::inner) cursor.advance();  // `!`
  Result<TokenId> bracket = expect_group(cursor, Delimiter::bracket);
  if (!bracket) return bracket.take_error();
  attr.bracket = *bracket;
  // Runs from `#` through the bracket group, which is what `print_attributes` copies out. The body
  // is read with a cursor of its own, so the caller's cursor already stands after the attribute.
  attr.range = cursor.since(start);
  if (Status error = parse_attribute_body(cursor.buffer(), attr)) {
    return std::move(*error);
  }
  return attr;
}

// One attribute of a `cfg_attr` list, from the cursor to the next
// top-level `,` or the end: a path, then nothing, `= value` or one group.
Status parse_listed_attribute(Cursor& inner, Attribute& attr) {
  // There is no `#` or bracket to record here, so `pound` and `bracket` stay unset and the range
  // covers just the path with its value or group.
  std::uint32_t start = inner.position();
  if (Status error = parse_attribute_path(inner, attr.path)) return error;
  attr.form = AttrForm::path;
  if (inner.is_punct("=")) {
    inner.advance();
    attr.form = AttrForm::name_value;
    // A group is a single step, so a comma inside `f(a, b)` does not end the value.
    std::uint32_t value = inner.position();
    while (!inner.at_end() && !inner.is_punct(",")) inner.advance();
    attr.value = inner.since(value);
  } else if (inner.is_group(Delimiter::parenthesis) ||
             inner.is_group(Delimiter::bracket) ||
             inner.is_group(Delimiter::brace)) {
    attr.form = AttrForm::list;
    attr.list_group = inner.next();
  }
  attr.range = inner.since(start);
  // The comma stays in place for the loop in `parse_cfg_attr` to take.
  if (inner.at_end() || inner.is_punct(",")) return nothing;
  Lookahead lookahead(inner);
  lookahead.punct(",");
  return lookahead.error();
}

}  // namespace

// A `#` commits to an attribute: if no bracket group follows, as in `#!`, the result is an error
// and not the end of the list.
Result<Attributes> parse_outer_attributes(Cursor& cursor) {
  Attributes attrs;
  while (cursor.is_punct("#")) {
    Result<Attribute> attr = parse_attribute(cursor, AttrStyle::outer);
    if (!attr) return attr.take_error();
    attrs.push_back(attr.take());
  }
  return attrs;
}

Result<Attributes> parse_inner_attributes(Cursor& cursor) {
  Attributes attrs;
  // Both tokens are checked before anything is taken, so an outer attribute after the inner ones
  // ends the loop with the cursor still on its `#`.
  while (cursor.is_punct("#") && cursor.is_punct("!", 1)) {
    Result<Attribute> attr = parse_attribute(cursor, AttrStyle::inner);
    if (!attr) return attr.take_error();
    attrs.push_back(attr.take());
  }
  return attrs;
}

void print_attributes(const TokenBuffer& buffer, const Attributes& attrs,
                      TokenStream& out) {
  for (const Attribute& attr : attrs) append(out, buffer, attr.range);
}

// `attr` must be of the list form, since `list_group` is read without a check.
Result<CfgAttr> parse_cfg_attr(TokenBuffer& buffer, const Attribute& attr) {
  CfgAttr cfg_attr;
  Cursor inner = Cursor::inside(buffer, attr.list_group);
  std::uint32_t start = inner.position();
  while (!inner.at_end() && !inner.is_punct(",")) inner.advance();
  // In `cfg_attr(all(a, b), inline)` the predicate is `all(a, b)`: its own comma is inside a group
  // and is not seen.
  cfg_attr.predicate = inner.since(start);
  if (cfg_attr.predicate.empty()) return expected_here(inner, "predicate");
  // Required even when no attribute follows: `cfg_attr(a)` is an error, while `cfg_attr(a,)` gives
  // an empty list.
  Result<TokenId> comma = expect_punct(inner, ",");
  if (!comma) return comma.take_error();
  cfg_attr.comma = *comma;
  while (!inner.at_end()) {
    Attribute listed;
    listed.style = attr.style;
    if (Status error = parse_listed_attribute(inner, listed)) {
      return std::move(*error);
    }
    cfg_attr.attrs.push_back(std::move(listed));
    // A listed attribute that parsed ends at a comma or at the end, so the result needs no check.
    // This also lets a trailing comma through, but in `a,,b` the second comma fails as a missing
    // path.
    inner.eat_punct(",");
  }
  return cfg_attr;
}

}  // namespace lunvek
