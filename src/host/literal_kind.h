// Reading a literal's kind off its text, for literals the host hands over as
// text only.
#pragma once

#include <optional>
#include <string_view>

#include "tokens/token.h"

namespace lunvek {

// The kind of the literal spelled `text` (quotes, prefix and suffix
// included; a numeric literal may carry a leading `-`), or nothing when the
// text is no literal at all.
std::optional<LiteralKind> literal_kind_of(std::string_view text);

}  // namespace lunvek
