// The features one specialised copy of a module is compiled for, asked once
// per marker: a hash set over the caller's strings, since a module may carry
// tens of thousands of markers and a copy as many features. It keeps views,
// not copies: each string inserted (a String's view(), taken explicitly at
// the call) must stay unchanged and alive for as long as the set is asked.
#pragma once

#include <cstdint>

#include "tokens/probe_slots.h"
#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {

class FeatureSet {
 public:
  // `feature`'s characters must outlive the set.
  void insert(Text feature);
  [[nodiscard]] bool contains(Text feature) const;
  [[nodiscard]] bool empty() const { return features_.empty(); }

 private:
  [[nodiscard]] ProbeSlots::Found find(Text feature) const;

  Vec<Text> features_;
  ProbeSlots slots_{16};
};

}  // namespace lunvek
