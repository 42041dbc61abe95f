// Whether an attribute path equals a `::`-separated text.
#pragma once

#include "syntax/items.h"
#include "tokens/text.h"

namespace lunvek {

// Segment by segment, in written form (a raw identifier keeps its `r#`, so
// `r#inline` is not "inline"); a leading `::` is ignored; a segment with
// generic arguments never matches; an empty piece never matches.
bool is_path_eq(const TokenBuffer& buffer, const Path& path, Text text);

}  // namespace lunvek
