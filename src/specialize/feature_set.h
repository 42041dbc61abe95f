// The features one specialised copy of a module is compiled for, asked once
// per marker: a hash set over the caller's strings, since a module may carry
// tens of thousands of markers and a copy as many features.
#pragma once

#include <cstdint>
#include <string_view>

#include "tokens/probe_slots.h"
#include "tokens/vec.h"

namespace lunvek {

class FeatureSet {
 public:
  // The strings must outlive the set.
  void insert(std::string_view feature);
  [[nodiscard]] bool contains(std::string_view feature) const;

 private:
  [[nodiscard]] ProbeSlots::Found find(std::string_view feature) const;

  Vec<std::string_view> features_;
  ProbeSlots slots_{16};
};

}  // namespace lunvek
