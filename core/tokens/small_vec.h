// SmallVec<T, N>: a growable array whose first N elements live inside it,
// for the short lists a parse step or a template keeps on the stack (the
// alternatives tried at one position, the groups open in a template): the
// usual few cost no allocation, and a long one still fits.
//
// The elements are contiguous, in the inline slots until an N+1th comes and
// in a Vec from then on. Only for trivially copyable elements, which move
// to the Vec by copying; running out of memory throws std::bad_alloc, as
// Vec does.
#pragma once

#include <cstddef>
#include <type_traits>

#include "tokens/vec.h"

namespace lunvek {

template <typename T, std::size_t N>
class SmallVec {
  static_assert(N > 0);

 public:
  static constexpr std::size_t inline_capacity = N;

  SmallVec() = default;

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  // Whether the elements have moved to the heap.
  [[nodiscard]] bool spilled() const { return spilled_; }
  T* data() { return spilled_ ? heap_.data() : inline_; }
  const T* data() const { return spilled_ ? heap_.data() : inline_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void push_back(const T& value) {
    // Here rather than on the class, so that T may be a class nested in the
    // user's, which is complete only once the user's is.
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(std::is_default_constructible_v<T>);
    if (!spilled_ && size_ < N) {
      inline_[size_++] = value;
      return;
    }
    if (!spilled_) {
      // Copied first: `value` may be one of the inline elements.
      T copy = value;
      heap_.reserve(2 * N);
      heap_.append(inline_, inline_ + size_);
      spilled_ = true;
      heap_.push_back(copy);
    } else {
      heap_.push_back(value);
    }
    ++size_;
  }
  void pop_back() {
    if (spilled_) heap_.pop_back();
    --size_;
  }
  // Keeps the heap's memory, if any, for the elements to come.
  void clear() {
    heap_.clear();
    size_ = 0;
  }

 private:
  T inline_[N] = {};
  std::size_t size_ = 0;
  bool spilled_ = false;
  Vec<T> heap_;
};

}  // namespace lunvek
