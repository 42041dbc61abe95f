/*
 * Keeps the features in the order they were added and finds them through an open-addressed table,
 * whose slots hold a feature's index plus one, with 0 for a free slot. Insertion and lookup both
 * walk from the hash's slot towards the next free one, so equal strings follow the same run.
 */
#include "specialize/feature_set.h"

#include "tokens/text_hash.h"

namespace lunvek {
namespace {

std::size_t hash_of(std::string_view text) {
  std::uint64_t hash = text_hash(text);
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace

void FeatureSet::insert(std::string_view feature) {
  if (contains(feature)) return;
  // The table stays at most half full, so every probe ends at a 0: the ninth feature would need 18
  // slots, and 16 become 32.
  if ((features_.size() + 1) * 2 > slots_.size()) grow();
  std::size_t mask = slots_.size() - 1;
  std::size_t at = hash_of(feature) & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  features_.push_back(feature);
  slots_[at] = static_cast<std::uint32_t>(features_.size());
}

bool FeatureSet::contains(std::string_view feature) const {
  if (slots_.empty()) return false;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash_of(feature) & mask; slots_[at] != 0;
       at = (at + 1) & mask) {
    if (features_[slots_[at] - 1] == feature) return true;
  }
  return false;
}

void FeatureSet::grow() {
  slots_.assign(slots_.empty() ? 16 : slots_.size() * 2, 0);
  std::size_t mask = slots_.size() - 1;
  // A new size means a new mask, so each feature's slot is worked out again.
  for (std::size_t i = 0; i < features_.size(); ++i) {
    std::size_t at = hash_of(features_[i]) & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(i + 1);
  }
}

}  // namespace lunvek
