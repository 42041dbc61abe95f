/*
 * Does the growing and copying behind Vec in bytes, while sizes and capacities count elements.
 * append_bytes asks grow_bytes for room, and grow_bytes picks a capacity for resize_bytes to
 * allocate. The capacity is written only after realloc succeeds, so on a throw the caller's array
 * still stands.
 */
#include "tokens/vec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace lunvek::detail {

void* resize_bytes(void* data, std::size_t& capacity, std::size_t count,
                   std::size_t element_size) {
  if (count > static_cast<std::size_t>(-1) / element_size) {
    throw std::bad_alloc();
  }
  void* fresh = std::realloc(data, count * element_size);
  if (fresh == nullptr) throw std::bad_alloc();
  capacity = count;
  return fresh;
}

void* grow_bytes(void* data, std::size_t& capacity, std::size_t needed,
                 std::size_t element_size) {
  // Capacity 0 becomes 8 and 8 becomes 16, but needing 40 at capacity 8 gives 40.
  std::size_t doubled = capacity < 4 ? 8 : capacity * 2;
  return resize_bytes(data, capacity, needed > doubled ? needed : doubled,
                      element_size);
}

void* append_bytes(void* data, std::size_t& size, std::size_t& capacity,
                   const void* source, std::size_t count,
                   std::size_t element_size) {
  const auto* from = static_cast<const unsigned char*>(source);
  if (size + count > capacity) {
    auto at = reinterpret_cast<std::uintptr_t>(from);
    auto start = reinterpret_cast<std::uintptr_t>(data);
    // Noted as an offset because realloc may free the block that source points into.
    bool inside = at >= start && at < start + size * element_size;
    std::size_t offset = inside ? at - start : 0;
    data = grow_bytes(data, capacity, size + count, element_size);
    if (inside) from = static_cast<const unsigned char*>(data) + offset;
  }
  std::memcpy(static_cast<unsigned char*>(data) + size * element_size, from,
              count * element_size);
  size += count;
  return data;
}

}  // namespace lunvek::detail
