// What every output stream of a macro call must satisfy before a host may
// turn it into its own tokens. A host converts the stream blindly (a made
// identifier becomes an identifier, an original goes back by handle), so a
// stream that breaks one of these would crash or mislead the host rather
// than the core. Debug and fuzz builds check every call's output.
#pragma once

#include <cstdint>

#include "tokens/option.h"
#include "tokens/slice.h"
#include "tokens/string.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// The tokens the host gave are those that were in the buffer when the call
// began (ids below `host_token_count`) and those its loader added during the
// call, which carry an origin; every other token was made by the core.
//
// Checks that every id in `output` and below it names a token, that made
// groups are loaded and their children lie in the children list, that no
// made group contains itself, that every opaque token and unopened group
// was handed over by the host (it is returned by its origin), that made
// identifiers, punctuation and literals are well-formed as far as the core
// can tell, and that every span id in the output is the call site or a span
// of a host token. Empty when they all hold; else what broke and where.
[[nodiscard]] Option<String> check_output_invariants(
    const TokenBuffer& buffer, std::uint32_t host_token_count,
    Slice<const TokenId> output);

// A text that is equal for two outputs exactly when they describe the same
// token trees over the same host tokens: host tokens by id, made tokens by
// their contents. Comparing the fingerprints of two runs over the same input
// checks that a call is deterministic. Expects check_output_invariants to
// have passed.
String output_fingerprint(const TokenBuffer& buffer,
                          std::uint32_t host_token_count,
                          Slice<const TokenId> output);

}  // namespace lunvek
