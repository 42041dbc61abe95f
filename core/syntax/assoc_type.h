// The parts of an associated type defined in an impl block that a
// declaration of the same type needs: `type NAME<..> where .. = TYPE;`.
#pragma once

#include "syntax/items.h"
#include "tokens/option.h"

namespace lunvek {

struct AssocTypeParts {
  TokenId name = no_token;
  TokenRange generics;  // `<` ... `>` as written, empty when there is none
  TokenRange value;     // the type after `=`
  // Written before the `=` or after the type; the first one when both are.
  WhereClause where;
};

// Reads `item`, a type item of an impl block (kind type_alias); nothing when
// it is not of the form `type NAME ... = ...;`, which the compiler rejects
// in an impl anyway.
Option<AssocTypeParts> read_assoc_type(TokenBuffer& buffer, const Item& item);

}  // namespace lunvek
