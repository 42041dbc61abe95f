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
  explicit MarkerSelection(const FeatureSet& features,
                           bool in_nested_module = false)
      : features_(features), in_nested_module_(in_nested_module) {}

  // Removes the markers that name this copy; the first that does not drops
  // the item. A malformed marker refuses the copy, and so does an item the
  // parser kept raw (which could hide a marker) directly in the specialised
  // module; in a nested module, whose items were never read for markers
  // before, it is passed on as written so that such modules keep their
  // output.
  [[nodiscard]] Result<ItemVerdict> classify(TokenBuffer& buffer,
                                             Item& item) const override;

  // Markers are read at every depth, so an item that differs between the
  // copies can stay in the nested module it belongs to. The selection for
  // the specialised module's own items leaves the nested ones to its
  // owner's `nested()`.
  [[nodiscard]] const ItemFilter* nested() const override {
    return in_nested_module_ ? this : nullptr;
  }

 private:
  [[nodiscard]] bool names_this_copy(const Vec<String>& names) const;

  const FeatureSet& features_;
  bool in_nested_module_;
};

}  // namespace lunvek
