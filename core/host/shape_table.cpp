/*
 * Gives equal token trees the same number by interning them in a hash table. A leaf is keyed by
 * its packed fields and text, a group by its fields and its children's tags, so trees must be
 * numbered from the leaves up. Both go through one lookup, which returns the code of an equal
 * shape or stores a new one.
 */
#include "host/shape_table.h"

#include "tokens/call_aborted.h"
#include "tokens/text.h"
#include "tokens/text_hash.h"

namespace lunvek::wire {
namespace {

inline std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value;
  hash *= 0x9e3779b97f4a7c15ull;
  // Multiplication carries bits only upwards, so the shift folds the high bits back into the low
  // ones.
  return hash ^ (hash >> 29);
}

inline std::uint64_t fields_of(const Token& token) {
  // Span 2, kind 1, sub 3 and a set raw flag pack to 0x200010301. The span is widened before the
  // shift, which needs 64 bits.
  return std::uint64_t{token.span} << 32 |
         static_cast<std::uint32_t>(token.kind) << 16 |
         std::uint32_t{token.sub} << 8 | (token.raw ? 1u : 0u);
}

}  // namespace

std::uint32_t ShapeTable::leaf(TokenId id) {
  std::uint64_t fields = fields_of(buffer_[id]);
  Text text = buffer_.text(id);
  std::uint64_t hash = text_hash(text, mix(fields, text.size()));
  return find_or_add(hash, fields, id, {});
}

std::uint32_t ShapeTable::group(TokenId id,
                                Slice<const std::uint32_t> children) {
  std::uint64_t fields = fields_of(buffer_[id]);
  std::uint64_t hash = mix(fields, children.size());
  for (std::uint32_t child : children) hash = mix(hash, child);
  return find_or_add(hash, fields, id, children);
}

bool ShapeTable::same(const Shape& shape, std::uint64_t fields, TokenId id,
                      Slice<const std::uint32_t> children) const {
  if (shape.fields != fields || shape.child_count != children.size()) {
    return false;
  }
  // Equal `fields` mean equal kinds, so `shape.first` is a leaf too and its text can be compared.
  if (buffer_[id].kind != TokenKind::group) {
    return buffer_.text(shape.first) == buffer_.text(id);
  }
  // Comparing tags is enough, without descending: equal subtrees already share a code.
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (arena_[shape.children_at + i] != children[i]) return false;
  }
  return true;
}

std::uint32_t ShapeTable::find_or_add(std::uint64_t hash, std::uint64_t fields,
                                      TokenId id,
                                      Slice<const std::uint32_t> children) {
  // Room is made before the search, because `found` names a slot that `put` fills later and
  // growing in between would make it stale.
  slots_.make_room(shapes_.size(),
                   [&](std::size_t code) { return shapes_[code].hash; });
  ProbeSlots::Found found = slots_.find(hash, [&](std::uint32_t code) {
    const Shape& shape = shapes_[code];
    return shape.hash == hash && same(shape, fields, id, children);
  });
  if (found.entry != ProbeSlots::absent) return found.entry;
  if (arena_.size() + children.size() > UINT32_MAX) {
    internal_error("output too large to encode");
  }
  auto code = static_cast<std::uint32_t>(shapes_.size());
  // `children_at` is the arena's size before the append below. With 4 entries stored, a group with
  // two children gets `children_at` 4 and `child_count` 4, and the arena grows to 8.
  shapes_.push_back({hash, fields, id,
                     static_cast<std::uint32_t>(arena_.size()),
                     static_cast<std::uint32_t>(children.size())});
  arena_.append(children.begin(), children.end());
  slots_.put(found, code);
  return code;
}

}  // namespace lunvek::wire
