// Finding the associated types a method names through `Self`
// (`Self::Output`, `Option<Self::Item>`) among those its trait impl
// defines.
#pragma once

#include "function/process_function.h"
#include "tokens/slice.h"

namespace lunvek {

bool is_self(const TokenBuffer& buffer, TokenId id);

// Whether `tokens[at]` and the token after it are a joined `::`.
bool is_colon_pair(const TokenBuffer& buffer, Slice<const TokenId> tokens,
                   std::size_t at);

// Whether `fn` names one of `types` as `Self::NAME` anywhere in its
// signature or body. The body is searched only when the signature names
// none, and by the host where it can.
bool names_assoc_type(TokenBuffer& buffer, const FnItem& fn,
                      Slice<const AssocType> types);

// Whether the signature `sig_range` names `Self::NAME` anywhere for a NAME
// that is none of `types`: in a trait impl, a supertrait's type
// (`Self::Item` in a `DoubleEndedIterator` impl) or one of the trait's
// constants.
bool signature_names_other_item(TokenBuffer& buffer, TokenRange sig_range,
                                Slice<const AssocType> types);

// Whether the signature `sig_range` takes `Self :: name` anywhere other than
// right behind a reference or pointer (`&`, `&'a mut`, `*const`): where,
// as in `Option<Self::Item>`, the type must have a size.
bool signature_needs_sized(TokenBuffer& buffer, TokenRange sig_range,
                           TokenId name);

}  // namespace lunvek
