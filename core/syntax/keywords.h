// Which identifier tokens are Rust keywords. Item names, parameter names and
// generic parameter names must be identifiers in the narrow sense: not a
// keyword unless written raw (`r#match`).
#pragma once

#include "tokens/cursor.h"
#include "tokens/text.h"

namespace lunvek {

// Strict and reserved keywords of the 2018 and later editions, and `_`.
// Contextual ones (`union`, `auto`, `default`, `safe`, `macro_rules`, `raw`)
// and `gen` (reserved only from 2024, and a common method name before) are
// ordinary identifiers here.
bool is_keyword_text(Text text);

// An identifier token that can name something: any raw identifier, or a
// plain one that is not a keyword.
bool is_name_token(const TokenBuffer& buffer, TokenId id);
bool is_name(const Cursor& cursor, std::uint32_t ahead = 0);

}  // namespace lunvek
