// Which items a specialised copy of a module keeps: an item marked
// `#[for_target_feature("f")]` stays only in the copies whose features
// include `f`. A marker may name several copies, `("sse2", "ssse3")`, and
// keeps the item in each; a literal listing several features,
// `("avx2,fma")`, needs them all. An item with several markers stays where
// every marker names the copy.
#pragma once

#include "container/item_filter.h"
#include "specialize/feature_set.h"

namespace lunvek {

// `#[for_target_feature(...)]`, well-formed or not.
bool is_marker(const TokenBuffer& buffer, const Attribute& attr);
// Whether any of the item's outer attributes is a marker.
bool has_marker(const TokenBuffer& buffer, const Item& item);

class MarkerSelection final : public ItemFilter {
 public:
  // `features` are the copy's.
  explicit MarkerSelection(const FeatureSet& features) : features_(features) {}

  // Removes the markers that name this copy; the first that does not drops
  // the item. A malformed marker, or an item the parser kept
  // raw (which could hide a marker), refuses the copy.
  [[nodiscard]] Result<ItemVerdict> classify(TokenBuffer& buffer,
                                             Item& item) const override;

 private:
  [[nodiscard]] bool names_this_copy(const Vec<String>& names) const;

  const FeatureSet& features_;
};

}  // namespace lunvek
