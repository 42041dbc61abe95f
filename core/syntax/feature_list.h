// A feature literal read as the names it lists: "avx2,fma", "avx2, fma" and
// "sse4.1" alike. Every reader of a feature literal goes through this one
// parser: the generated `target_feature` attributes, the copies' names, the
// markers, the dispatcher's checks and the test guard.
#pragma once

#include "base/error_value.h"
#include "tokens/string.h"
#include "tokens/token_buffer.h"
#include "tokens/vec.h"

namespace lunvek {

struct FeatureList {
  // What generated attributes carry: the user's literal when its value
  // already is the names joined by ",", else a literal that is, on the
  // user's span (so the compiler's errors about a name still point there).
  TokenId literal = no_token;
  // In the order written, each without the spaces around it; empty for the
  // literal "" (or one of spaces only), which lists no feature.
  Vec<String> names;
  // The fallback copy's list (a specialisation entry ""): it enables
  // nothing, and the rewrite leaves its functions as written.
  bool plain = false;
  // The inner functions' `#[doc = ...] #[target_feature(enable = ...)]`,
  // the same for every function under this list: made at the first and
  // shared by the rest (tokens never change), so that neither the rewrite
  // nor the output's encoder builds them again per function.
  mutable TokenStream inner_attributes = {};
};

// The names of the string literal `literal` (plain or raw), split at commas.
// An empty name between commas or at either end is refused on the literal.
// Whether the target knows a name is the compiler's to say.
Result<FeatureList> parse_feature_list(TokenBuffer& buffer, TokenId literal);

}  // namespace lunvek
