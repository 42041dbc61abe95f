// Token trees back to Rust source text, for the text host's output. The text
// lexes back to the same tokens; layout is left to a formatter.
#pragma once

#include <span>
#include <string>

#include "tokens/token_buffer.h"

namespace lunvek {

// Tokens separated by single spaces, with a joint punct glued to the punct
// after it and a lifetime's `'` to its name; a newline follows each `;` and
// each top-level `}`. A group without delimiters prints its contents.
std::string print_tokens(TokenBuffer& buffer, std::span<const TokenId> ids);

}  // namespace lunvek
