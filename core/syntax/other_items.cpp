// The item kinds the rewrites never look into: each is found by its boundary
// and kept as its tokens, with its outer attributes parsed.
#include "syntax/item_parts.h"
#include "syntax/keywords.h"
#include "syntax/scan.h"

namespace lunvek {

Result<Item> parse_declaration_item(Cursor& cursor, ItemPrefix& prefix,
                                    ItemKind kind, bool needs_value) {
  // Whether an `=` stands outside angle brackets before the `;` tells a
  // value (or aliased type) from a bare declaration such as `const X: u8;`,
  // which is valid syntax but not modelled.
  bool has_value = false;
  TopLevelScan scan(cursor);
  while (!cursor.at_end()) {
    if (cursor.is_punct(";")) {
      cursor.advance();
      bool modelled = has_value || !needs_value;
      return finish_item(modelled ? kind : ItemKind::raw, prefix, cursor);
    }
    if (!has_value && scan.at_top() && cursor.is_punct("=")) has_value = true;
    scan.step();
  }
  return expected_here(cursor, "`;`", true);
}

Result<Item> parse_braced_item(Cursor& cursor, ItemPrefix& prefix,
                               ItemKind kind) {
  Result<TokenId> end = skip_to_item_end(cursor, true);
  if (!end) return end.take_error();
  return finish_item(kind, prefix, cursor);
}

Result<Item> parse_trait_item(Cursor& cursor, ItemPrefix& prefix) {
  Result<TokenId> end = skip_to_item_end(cursor, true);
  if (!end) return end.take_error();
  // `trait A = B;` ends at its `;`, every other trait at its body.
  bool alias = cursor.buffer()[*end].kind == TokenKind::punct;
  return finish_item(alias ? ItemKind::trait_alias : ItemKind::trait, prefix,
                     cursor);
}

Result<Item> parse_macro_item(Cursor& cursor, ItemPrefix& prefix) {
  cursor.eat_punct("::");
  for (;;) {
    Lookahead segment(cursor);
    if (!segment.any_ident()) return segment.error();
    cursor.advance();
    Lookahead after(cursor);
    if (after.punct("!")) break;
    if (!after.punct("::")) return after.error();
    cursor.advance(2);
  }
  cursor.advance();                       // `!`
  if (is_name(cursor)) cursor.advance();  // `macro_rules! name`
  Lookahead body(cursor);
  if (body.group(Delimiter::parenthesis) || body.group(Delimiter::bracket)) {
    cursor.advance();
    Result<TokenId> semi = expect_punct(cursor, ";");
    if (!semi) return semi.take_error();
  } else if (body.group(Delimiter::brace)) {
    cursor.advance();
  } else {
    return body.error();
  }
  return finish_item(ItemKind::macro, prefix, cursor);
}

}  // namespace lunvek
