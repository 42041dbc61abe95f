/*
 * Splits a function's parenthesised group into receivers, typed parameters and an optional
 * variadic. For each entry the outer attributes are read first, then a scan finds the entry's end
 * and its first colon outside angle brackets. Those two positions drive the rest: receiver forms
 * are tried before `pattern: type`, whose pattern is then classified. The helpers look ahead on
 * copies, so the main loop alone moves the real cursor.
 */
#include "syntax/params.h"

#include <utility>

#include "syntax/keywords.h"
#include "syntax/parse.h"
#include "syntax/scan.h"

namespace lunvek {
namespace {

constexpr std::uint32_t no_colon = UINT32_MAX;

// Where one parameter ends (at its comma or the end of the list), and where
// its `:` stands, if anywhere outside angle brackets.
struct ParamExtent {
  std::uint32_t end = 0;
  std::uint32_t colon = no_colon;
};

// Counting positions from 0, `mut x: Vec<A, B>, y: u8` gives colon 2 and end 9; the comma at 6 is
// inside angle brackets and does not count.
ParamExtent find_extent(Cursor cursor) {
  ParamExtent extent;
  TopLevelScan scan(cursor);
  while (!cursor.at_end() && !(scan.at_top() && cursor.is_punct(","))) {
    // Later colons belong to the type, so the first one found is kept.
    if (extent.colon == no_colon && scan.at_top() &&
        is_single_colon(cursor, scan.previous())) {
      extent.colon = cursor.position();
    }
    scan.step();
  }
  extent.end = cursor.position();
  return extent;
}

// `&self`, `&'a mut self`, `mut self`, `self: T`, ...: the tokens from the
// cursor to `end`, when they are a receiver.
bool match_receiver(Cursor cursor, std::uint32_t end, FnParam& param) {
  std::uint32_t start = cursor.position();
  if (cursor.is_punct("&")) {
    TokenId ampersand = cursor.next();
    TokenRange lifetime;
    if (at_lifetime(cursor)) {
      std::uint32_t size = lifetime_size(cursor);
      lifetime = {cursor.position(), cursor.position() + size};
      cursor.advance(size);
    }
    TokenId mut_token = cursor.is_ident("mut") ? cursor.next() : no_token;
    // `self` must be the last token, so `&self: T` is no receiver. `param` is written only after
    // this test, which leaves it untouched for the typed form.
    if (!cursor.is_ident("self") || cursor.position() + 1 != end) return false;
    param.ampersand = ampersand;
    param.lifetime = lifetime;
    param.mut_token = mut_token;
    param.self_token = cursor.next();
    return true;
  }
  TokenId mut_token = no_token;
  if (cursor.is_ident("mut") && cursor.is_ident("self", 1)) {
    mut_token = cursor.next();
  }
  if (!cursor.is_ident("self")) return false;
  TokenId self_token = cursor.next();
  if (cursor.position() != end) {
    // A path pattern such as `self::A` also begins with `self`; its `::` sends it on to the typed
    // form.
    if (!is_single_colon(cursor, self_token)) return false;
    // `self: T` keeps `self` (or `mut self`) as its pattern.
    param.pattern = {start, cursor.position()};
    param.pattern_kind = PatternKind::ident;
    param.ident = self_token;
    param.colon = cursor.next();
    param.type = {cursor.position(), end};
  }
  param.mut_token = mut_token;
  param.self_token = self_token;
  return true;
}

// `x`, `mut x`, `ref x`, `ref mut x`, `x @ pattern`; `_`; anything else.
void classify_pattern(Cursor cursor, std::uint32_t end, FnParam& param) {
  param.pattern_kind = PatternKind::other;
  if (end - cursor.position() == 1 && cursor.is_ident("_")) {
    param.pattern_kind = PatternKind::wild;
    return;
  }
  if (cursor.is_ident("ref")) cursor.advance();
  if (cursor.position() < end && cursor.is_ident("mut")) cursor.advance();
  if (cursor.position() >= end || !is_name(cursor)) return;
  TokenId ident = cursor.next();
  // An identifier followed by other tokens, as in `Some(x)`, stays `other`, and `x @` needs at
  // least one token after the `@`.
  if (cursor.position() == end ||
      (cursor.is_punct("@") && cursor.position() + 1 < end)) {
    param.pattern_kind = PatternKind::ident;
    param.ident = ident;
  }
}

bool is_ellipsis(const Cursor& cursor, std::uint32_t end) {
  return end - cursor.position() == 3 && cursor.is_punct("...");
}

Cursor at(const Cursor& cursor, std::uint32_t position) {
  Cursor moved = cursor;
  moved.seek(position);
  return moved;
}

// One parameter from the cursor (past its attributes) to `extent.end`.
// Returns whether it is the variadic.
Result<bool> parse_param_body(const Cursor& cursor, ParamExtent extent,
                              FnParam& param) {
  std::uint32_t begin = cursor.position();
  if (begin == extent.end) return expected_here(cursor, "pattern");
  if (is_ellipsis(cursor, extent.end)) return true;
  if (match_receiver(cursor, extent.end, param)) {
    param.is_receiver = true;
    if (param.colon != no_token && param.type.empty()) {
      return expected_here(at(cursor, extent.end), "type");
    }
    return false;
  }
  if (extent.colon == no_colon) {
    return expected_here(at(cursor, extent.end), "`:`", true);
  }
  if (extent.colon == begin) return expected_here(cursor, "pattern");
  param.pattern = {begin, extent.colon};
  param.colon = cursor.buffer().child(extent.colon);
  param.type = {extent.colon + 1, extent.end};
  if (param.type.empty()) {
    return expected_here(at(cursor, extent.end), "type");
  }
  // For `args: ...` the pattern and type just set go unused, since the caller drops `param` for a
  // variadic.
  if (is_ellipsis(at(cursor, extent.colon + 1), extent.end)) return true;
  // A `$p:pat` is classified by what it holds.
  Option<Cursor> fragment = inside_invisible(cursor);
  // Holds only when the group is the whole pattern. The bound is then the fragment's own end,
  // because the colon lies outside the group.
  if (fragment && extent.colon == begin + 1) {
    classify_pattern(*fragment, fragment->end_position(), param);
  } else {
    classify_pattern(cursor, extent.colon, param);
  }
  return false;
}

}  // namespace

Status parse_fn_params(TokenBuffer& buffer, Signature& sig) {
  Cursor cursor = Cursor::inside(buffer, sig.params_group);
  // An empty entry fails as a missing pattern, so `a: u8,,` is refused, while one trailing comma
  // leaves the cursor at the end and stops the loop.
  while (!cursor.at_end()) {
    // Only a trailing comma may follow a variadic.
    if (!sig.variadic.range.empty()) {
      return expect_group_end(cursor, Delimiter::parenthesis);
    }
    FnParam param;
    std::uint32_t start = cursor.position();
    Result<Attributes> attrs = parse_outer_attributes(cursor);
    if (!attrs) return attrs.take_error();
    param.attrs = attrs.take();
    ParamExtent extent = find_extent(cursor);
    Result<bool> variadic = parse_param_body(cursor, extent, param);
    if (!variadic) return variadic.take_error();
    // The cursor still stands just after the attributes; without this jump the ranges below would
    // miss the parameter itself.
    cursor.seek(extent.end);
    if (*variadic) {
      sig.variadic.range = cursor.since(start);
      // With attributes present this is the first attribute's `#`, not a dot.
      sig.variadic.first = buffer.child(start);
    } else {
      param.range = cursor.since(start);
      sig.params.push_back(std::move(param));
    }
    if (cursor.is_punct(",")) sig.param_commas.push_back(cursor.next());
  }
  return nothing;
}

}  // namespace lunvek
