// Lays printed tokens out for golden files: one statement, item or match arm
// per line, a brace block's contents indented on lines of their own. Only the
// whitespace between tokens changes, never whether two tokens touch, so the
// layout lexes back to exactly the printed tokens.
#pragma once

#include <string>
#include <string_view>

namespace lunvek::testing {

// `printed` is print_tokens output; text that does not lex comes back as it
// is.
std::string lay_out(std::string_view printed);

}  // namespace lunvek::testing
