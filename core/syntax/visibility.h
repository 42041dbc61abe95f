// Item visibility: `pub`, `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`, or nothing.
#pragma once

#include "tokens/cursor.h"

namespace lunvek {

// The visibility at the cursor, consumed; an empty range when there is none.
// A `pub` followed by any other parenthesised group takes only `pub` (in a
// tuple struct `pub (A, B)` would be a type, though items never get there).
// A visibility that reached us inside an invisible group (a macro's `$vis`)
// is that whole group.
TokenRange parse_visibility(Cursor& cursor);

}  // namespace lunvek
