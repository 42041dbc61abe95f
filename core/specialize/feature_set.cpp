/*
 * Strings stay in insertion order in one list, while the probe slots hold their positions in it,
 * so a lookup hashes the text and compares it with the listed string.
 */
#include "specialize/feature_set.h"

#include "tokens/text_hash.h"

namespace lunvek {
namespace {

std::size_t hash_of(Text text) {
  std::uint64_t hash = text_hash(text);
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

}  // namespace

ProbeSlots::Found FeatureSet::find(Text feature) const {
  return slots_.find(hash_of(feature), [&](std::uint32_t entry) {
    return features_[entry] == feature;
  });
}

void FeatureSet::insert(Text feature) {
  if (contains(feature)) return;
  slots_.make_room(features_.size(), [&](std::size_t entry) {
    return hash_of(features_[entry]);
  });
  // Searched only after make_room, which may re-place entries by their hashes.
  ProbeSlots::Found found = find(feature);
  slots_.put(found, static_cast<std::uint32_t>(features_.size()));
  features_.push_back(feature);
}

bool FeatureSet::contains(Text feature) const {
  return find(feature).entry != ProbeSlots::absent;
}

}  // namespace lunvek
