// Sorting and binary search over contiguous elements, for the few sorted
// tables of the core; <algorithm> would cost every unit that includes it
// more compile time than all of these.
#pragma once

#include <cstddef>
#include <utility>

namespace lunvek {

// Heap sort: in place, O(n log n) whatever the input, no recursion.
template <typename T, typename Less>
void sort_by(T* first, T* last, Less less) {
  std::size_t count = static_cast<std::size_t>(last - first);
  auto sift_down = [&](std::size_t root, std::size_t end) {
    while (2 * root + 1 < end) {
      std::size_t child = 2 * root + 1;
      if (child + 1 < end && less(first[child], first[child + 1])) ++child;
      if (!less(first[root], first[child])) return;
      std::swap(first[root], first[child]);
      root = child;
    }
  };
  for (std::size_t start = count / 2; start > 0; --start) {
    sift_down(start - 1, count);
  }
  for (std::size_t end = count; end > 1; --end) {
    std::swap(first[0], first[end - 1]);
    sift_down(0, end - 1);
  }
}

// The first element that is not before `key`.
template <typename T, typename Key, typename Before>
constexpr T* lower_bound_by(T* first, T* last, const Key& key, Before before) {
  while (first < last) {
    T* middle = first + (last - first) / 2;
    if (before(*middle, key)) {
      first = middle + 1;
    } else {
      last = middle;
    }
  }
  return first;
}

template <typename T, typename Less>
constexpr bool is_sorted_by(const T* first, const T* last, Less less) {
  for (const T* at = first; at != last && at + 1 != last; ++at) {
    if (less(at[1], at[0])) return false;
  }
  return true;
}

}  // namespace lunvek
