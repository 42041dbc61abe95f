// Generic parameter lists and where clauses, and the forms of a parameter
// list that the rewrites emit (their printers are declared in print.h).
#pragma once

#include "syntax/expect.h"
#include "syntax/items.h"

namespace lunvek {

// `<` params `>` at the cursor, which must stand at the `<`. Each parameter
// is one of `'a: 'b`, `T: Bound = Default`, `const N: TYPE = DEFAULT`, with
// outer attributes before it.
Status parse_generic_params(Cursor& cursor, Generics& generics);

// Whether the `<` after `impl` opens the impl's parameters rather than a
// qualified self type (`impl <T as Trait>::Assoc {}`).
bool starts_impl_generics(const Cursor& cursor);

// `where` and its predicates up to the body (a brace group outside angle
// brackets) or a `;`, when the cursor stands at `where`.
void parse_where_clause(Cursor& cursor, WhereClause& where);

}  // namespace lunvek
