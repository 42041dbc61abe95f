#include "syntax/assoc_type.h"

#include "syntax/generics.h"
#include "syntax/scan.h"
#include "syntax/visibility.h"

namespace lunvek {
namespace {

// Steps over trees up to a top-level `where`, `=` or `;` (whichever of
// them `stop_at_equals` allows), leaving the cursor on it.
void skip_to(Cursor& cursor, bool stop_at_equals) {
  TopLevelScan scan(cursor);
  while (!cursor.at_end() && !cursor.is_punct(";")) {
    if (scan.at_top() && (cursor.is_ident("where") ||
                          (stop_at_equals && cursor.is_punct("=")))) {
      return;
    }
    scan.step();
  }
}

// `where` and its predicates up to a top-level `=` or `;`.
void read_where(Cursor& cursor, bool stop_at_equals, WhereClause& where) {
  TokenId where_token = cursor.next();
  std::uint32_t start = cursor.position();
  TopLevelScan scan(cursor);
  while (!cursor.at_end() && !cursor.is_punct(";")) {
    if (stop_at_equals && scan.at_top() && cursor.is_punct("=")) break;
    scan.step();
  }
  if (where.present()) return;
  where.where_token = where_token;
  where.predicates = cursor.since(start);
}

}  // namespace

Option<AssocTypeParts> read_assoc_type(TokenBuffer& buffer, const Item& item) {
  Cursor cursor(buffer, item.after_attrs, call_site_span);
  parse_visibility(cursor);
  if (cursor.is_ident("default")) cursor.advance();
  if (!cursor.eat_ident("type") || !cursor.is_any_ident()) return nothing;
  AssocTypeParts parts;
  parts.name = cursor.next();
  if (cursor.is_punct("<")) {
    Generics generics;
    if (parse_generic_params(cursor, generics)) return nothing;
    parts.generics = generics.range;
  }
  skip_to(cursor, true);  // bounds, which an impl does not take anyway
  if (cursor.is_ident("where")) read_where(cursor, true, parts.where);
  if (!cursor.eat_punct("=")) return nothing;
  std::uint32_t value = cursor.position();
  skip_to(cursor, false);
  parts.value = cursor.since(value);
  if (cursor.is_ident("where")) read_where(cursor, false, parts.where);
  return parts;
}

}  // namespace lunvek
