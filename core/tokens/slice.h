// Slice<T>: a view of elements that someone else owns, such as the ids of a
// range or the bytes of a message; the core's span.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "tokens/call_aborted.h"

namespace lunvek {

template <typename T>
class Slice {
 public:
  using value_type = std::remove_cv_t<T>;

  constexpr Slice() = default;
  constexpr Slice(T* data, std::size_t size) : data_(data), size_(size) {}
  template <std::size_t N>
  constexpr Slice(T (&array)[N]) : data_(array), size_(N) {}
  // Any contiguous container of T: Vec, another Slice, and the standard
  // library's arrays of the code that calls the core from outside the macro.
  template <typename Container>
  requires(!std::is_array_v<std::remove_reference_t<Container>> &&
           requires(Container && container) {
             static_cast<T*>(container.data());
             static_cast<std::size_t>(container.size());
           }) constexpr Slice(Container&& container)
      : data_(container.data()),
        size_(static_cast<std::size_t>(container.size())) {}

  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  constexpr T* data() const { return data_; }
  constexpr T* begin() const { return data_; }
  constexpr T* end() const { return data_ + size_; }
  constexpr T& operator[](std::size_t index) const { return data_[index]; }
  constexpr T& front() const { return data_[0]; }
  constexpr T& back() const { return data_[size_ - 1]; }

  static constexpr std::size_t rest = static_cast<std::size_t>(-1);

  // The `count` elements from `offset` on, or all from there with `rest`.
  // A range that leaves the slice is a bug of the caller's: the call ends
  // with an internal error, which the host boundary turns into a failed
  // call, rather than reading what the slice does not hold.
  constexpr Slice subspan(std::size_t offset, std::size_t count = rest) const {
    if (offset > size_ || (count != rest && count > size_ - offset)) {
      internal_error("a slice's subspan out of bounds");
    }
    return Slice(data_ + offset, count == rest ? size_ - offset : count);
  }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

template <typename Container>
Slice(Container&&) -> Slice<
    std::remove_pointer_t<decltype(std::declval<Container&>().data())>>;

// The number of elements of an array.
template <typename T, std::size_t N>
constexpr std::size_t count_of(const T (&)[N]) {
  return N;
}

}  // namespace lunvek
