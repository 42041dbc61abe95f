// The names a dispatched module's copies each define for themselves, and
// whether a function's signature names one: such a function has no single
// signature that every copy shares, so no dispatcher can forward to it.
#pragma once

#include "syntax/items.h"
#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {

// Sorted, for the binary search; the texts are copies, since the buffer's
// text arena moves as tokens are added.
class CopyNames {
 public:
  // Every name the module's direct items define in a copy: types, traits,
  // constants, statics, nested modules, `macro_rules!` macros, crates, and
  // what a marked `use` imports. Functions and the unmarked `use`
  // declarations, which the dispatcher shares, are not among them.
  static CopyNames of(TokenBuffer& buffer, const ModItem& module);

  [[nodiscard]] bool contains(Text name) const;
  // Whether `name` is the name of an item that is visible outside the
  // module (any `pub` but `pub(self)`), which the dispatcher, a sibling of
  // the copies, reaches in them.
  [[nodiscard]] bool reachable(Text name) const;

  // The first name of the set that `sig` names as a path's first segment
  // (or after `self::`), apart from the function's own generic parameters;
  // no_token when it names none.
  [[nodiscard]] TokenId named_in(TokenBuffer& buffer,
                                 const Signature& sig) const;
  // The same for the tokens of `range`, apart from the parameters of
  // `generics`.
  [[nodiscard]] TokenId named_in(TokenBuffer& buffer, TokenRange range,
                                 const Generics& generics) const;

 private:
  TokenId scan(TokenBuffer& buffer, TokenRange range,
               const Vec<String>& generic_names) const;

  Vec<String> names_;
  Vec<String> reachable_;
};

}  // namespace lunvek
