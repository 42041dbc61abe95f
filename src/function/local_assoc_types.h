// The associated types a method's local trait declares and its local impl
// defines, so that the method's `Self::Output` means there what it means in
// the user's trait impl.
#pragma once

#include "function/self_in_trait.h"

namespace lunvek {

struct LocalAssocTypes {
  TraitSelf trait_self;
  TokenStream declarations;  // `type NAME<..>: ?Sized where ..;`, once each
  TokenStream definitions;   // the impl's own type items, as written
};

// Every associated type of the impl once the method names one of them
// through `Self`; none otherwise, so that other methods come out as they
// would without them. `trait_path` is `__Impl_NAME__<..>` as the forms
// name it.
LocalAssocTypes local_assoc_types(TokenBuffer& buffer, const FnItem& fn,
                                  const ImplContext& impl_context,
                                  const TokenStream& self_type,
                                  const TokenStream& trait_path);

}  // namespace lunvek
