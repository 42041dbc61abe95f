// The value a string literal denotes.
#pragma once

#include <string>
#include <string_view>

#include "tokens/token.h"

namespace lunvek {

// The value of a plain or raw string literal's text (quotes, `r` and `#`s,
// and any suffix included), escapes resolved. The text is one the compiler
// accepted, so malformed escapes are kept as written rather than refused.
std::string string_value(std::string_view text, LiteralKind kind);

}  // namespace lunvek
