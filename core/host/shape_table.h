// Numbers the distinct made trees of an output, so that the encoder can
// spell out a tree that occurs again only once: a leaf by its fields and
// text, a group by its fields and its children's tags (already numbered, as
// children end before their group). Codes are 0, 1, 2, ... in order of first
// sight.
#pragma once

#include <cstdint>

#include "tokens/probe_slots.h"
#include "tokens/slice.h"
#include "tokens/token_buffer.h"
#include "tokens/vec.h"

namespace lunvek::wire {

class ShapeTable {
 public:
  explicit ShapeTable(const TokenBuffer& buffer) : buffer_(buffer) {}

  std::uint32_t leaf(TokenId id);
  // `children` holds a tag and a value per child.
  std::uint32_t group(TokenId id, Slice<const std::uint32_t> children);

 private:
  struct Shape {
    std::uint64_t hash;
    // Kind, delimiter or spacing, raw flag and span, packed.
    std::uint64_t fields;
    TokenId first;
    std::uint32_t children_at;
    std::uint32_t child_count;
  };

  bool same(const Shape& shape, std::uint64_t fields, TokenId id,
            Slice<const std::uint32_t> children) const;
  std::uint32_t find_or_add(std::uint64_t hash, std::uint64_t fields,
                            TokenId id, Slice<const std::uint32_t> children);

  const TokenBuffer& buffer_;
  // By code.
  Vec<Shape> shapes_;
  ProbeSlots slots_{256};
  // The children's tags of every group shape, one after another.
  Vec<std::uint32_t> arena_;
};

}  // namespace lunvek::wire
