// What a method's local trait and local impl need so that the method's
// `Self::Output` means there what it means in the user's trait impl: the
// impl's associated types declared and defined again, or the implemented
// trait as the local trait's supertrait.
#pragma once

#include "function/process_function.h"

namespace lunvek {

struct LocalAssocTypes {
  TokenStream supertrait;    // `: TRAIT_PATH`, or nothing
  TokenStream declarations;  // `type NAME<..>: ?Sized where ..;`, once each
  TokenStream definitions;   // the impl's own type items, as written
};

// The supertrait once the signature names through `Self` an item the impl
// does not define as a type, such as a supertrait's `Self::Item`: the
// local trait then reaches every item of the trait, its own types
// included, and declares none. Otherwise every associated type of the
// impl once the method names one of them through `Self`. Neither when the
// method names none, so that it comes out as it would without them.
LocalAssocTypes local_assoc_types(TokenBuffer& buffer, const FnItem& fn,
                                  const ImplContext& impl_context);

}  // namespace lunvek
