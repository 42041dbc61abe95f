// What a module's rewrite asks of each of its direct items before rewriting
// it, so that a caller can keep only some of them (the specialised copies
// keep the items their markers select).
#pragma once

#include "base/error_value.h"
#include "syntax/items.h"

namespace lunvek {

enum class ItemVerdict : std::uint8_t { keep, drop };

class ItemFilter {
 public:
  // Whether `item` stays; a kept item may have lost the attributes the
  // filter consumed. An error refuses the whole module.
  [[nodiscard]] virtual Result<ItemVerdict> sort(TokenBuffer& buffer,
                                                 Item& item) const = 0;

 protected:
  ~ItemFilter() = default;
};

}  // namespace lunvek
