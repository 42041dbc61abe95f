// The value a string literal denotes.
#pragma once

#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/token.h"

namespace lunvek {

// The value of a plain or raw string literal's text (quotes, `r` and `#`s,
// and any suffix included), escapes resolved. The text is one the compiler
// accepted, so malformed escapes are kept as written rather than refused.
String string_value(Text text, LiteralKind kind);

}  // namespace lunvek
