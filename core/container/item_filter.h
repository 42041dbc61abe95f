// What a module's rewrite asks of each of its direct items before rewriting
// it, so that a caller can keep only some of them (the specialised copies
// keep the items their markers select).
#pragma once

#include "base/error_value.h"
#include "syntax/feature_list.h"
#include "syntax/items.h"

namespace lunvek {

enum class ItemVerdict : std::uint8_t { keep, drop };

class ItemFilter {
 public:
  // Whether `item` stays; a kept item may have lost the attributes the
  // filter consumed. An error refuses the whole module.
  [[nodiscard]] virtual Result<ItemVerdict> classify(TokenBuffer& buffer,
                                                     Item& item) const = 0;

  // Whether the filter's owner writes the kept `item` itself, in place of
  // the module's rewrite of it (a specialised copy writes the impls that
  // every copy would hold its own way).
  [[nodiscard]] virtual bool write_own(TokenBuffer& /*buffer*/,
                                       const FeatureList& /*features*/,
                                       Item& /*item*/,
                                       TokenStream& /*out*/) const {
    return false;
  }

  // The filter for the items of a kept nested module, whose items are
  // classified too; none leaves them all as written.
  [[nodiscard]] virtual const ItemFilter* nested() const { return nullptr; }

 protected:
  ~ItemFilter() = default;
};

}  // namespace lunvek
