// The impls of a specialised module that every copy would hold, and that
// would define the same methods once per copy: an impl whose header names no
// item the module defines (`impl super::Samples`, `impl Add for
// super::F32x8`) and that carries no marker.
//
// With `dispatch` such an impl is emitted once, at the dispatcher, whose
// methods call the copy the CPU runs; each copy holds the methods under
// names of its own, as the implementation of a trait of its own:
//
//   copy:        pub(super) trait __CopyMethodsN__<G>: TRAIT where W {
//                    fn copyN_NAME__(..) -> ..;
//                }
//                impl<G> __CopyMethodsN__<G> for TYPE where W {
//                    // NAME rewritten with the copy's features
//                }
//   dispatcher:  impl<G> TRAIT for TYPE where W {
//                    fn NAME(..) -> .. {
//                        match choice { k => <Self as
//                            super::COPY_k::__CopyMethodsN__<G>>::
//                            copyN_NAME__(..), .. }
//                    }
//                }
//
// N counts the module's shared impls in order. Inside a copy, `self.NAME(..)`
// and `Self::NAME(..)` for the impl's own methods are renamed too, so they
// call the copy's method directly.
#pragma once

#include "container/item_filter.h"
#include "specialize/copy_names.h"
#include "specialize/dispatch.h"

namespace lunvek {

// The `impl` of an `impl Trait` anywhere in `range`, at any depth, else
// no_token: a type that is opaque in each copy of its own, so no dispatcher
// can return it.
TokenId impl_trait_in(TokenBuffer& buffer, TokenRange range);

// Whether `item` is an impl that every copy would hold and define again.
bool is_shared_impl(TokenBuffer& buffer, const Item& item,
                    const CopyNames& names);

// How each copy writes the module's shared impls: with `dispatch`, its
// own methods (or nothing for an impl that the dispatcher refuses);
// without, the refusal of the impl in its place, the same in every copy.
class SharedImpls {
 public:
  SharedImpls(TokenBuffer& buffer, const ModItem& module, bool dispatched);

  // Whether `item` is a shared impl, then written to `out`.
  [[nodiscard]] bool write(TokenBuffer& buffer, const FeatureList& features,
                           Item& item, TokenStream& out) const;

 private:
  CopyNames names_;
  Vec<TokenId> impl_tokens_;  // each shared impl's `impl`, in order
  bool dispatched_;
};

// The shared impl `item`, the `index`th of its module, as the dispatcher
// holds it, or its refusal in its place.
void emit_shared_impl(TokenBuffer& buffer, const Item& item, std::size_t index,
                      const CopyNames& names, const Vec<DispatchEntry>& entries,
                      TokenStream& out);

}  // namespace lunvek
