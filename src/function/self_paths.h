// Finding the associated types a method names through `Self`
// (`Self::Output`, `Option<Self::Item>`) among those its trait impl
// defines.
#pragma once

#include <span>

#include "function/process_function.h"

namespace lunvek {

bool is_self(const TokenBuffer& buffer, TokenId id);

// Whether `tokens[at]` and the token after it are a joined `::`.
bool is_colon_pair(const TokenBuffer& buffer, std::span<const TokenId> tokens,
                   std::size_t at);

// Whether the `Self` at `tokens[at]` begins `Self :: NAME` for one of
// `types`.
bool starts_assoc_path(const TokenBuffer& buffer,
                       std::span<const TokenId> tokens, std::size_t at,
                       std::span<const AssocType> types);

// Whether `fn` names one of `types` as `Self::NAME` anywhere in its
// signature or body. The body is searched only when the signature names
// none, and by the host where it can.
bool names_assoc_type(TokenBuffer& buffer, const FnItem& fn,
                      std::span<const AssocType> types);

}  // namespace lunvek
