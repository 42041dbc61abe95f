// Reading a literal's kind off its text, for literals the host hands over as
// text only.
#pragma once

#include "tokens/option.h"
#include "tokens/text.h"
#include "tokens/token.h"

namespace lunvek {

// The kind of the literal spelled `text` (quotes, prefix and suffix
// included; a numeric literal may carry a leading `-`): `unrecognised` for a
// form the core does not read, nothing when the text is no literal at all
// (empty, or a minus before anything but a number).
Option<LiteralKind> literal_kind_of(Text text);

}  // namespace lunvek
