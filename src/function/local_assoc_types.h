// The associated types a method's local trait declares and its local impl
// defines, so that the method's `Self::Output` means there what it means in
// the user's trait impl.
#pragma once

#include "function/process_function.h"

namespace lunvek {

struct LocalAssocTypes {
  TokenStream declarations;  // `type NAME<..>: ?Sized where ..;`, once each
  TokenStream definitions;   // the impl's own type items, as written
};

// Every associated type of the impl once the method names one of them
// through `Self`; none otherwise, so that other methods come out as they
// would without them.
LocalAssocTypes local_assoc_types(TokenBuffer& buffer, const FnItem& fn,
                                  const ImplContext& impl_context);

}  // namespace lunvek
