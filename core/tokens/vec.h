// Vec<T>: the growable array the core keeps its ids, tokens and syntax
// elements in. Every user of the crate compiles the core once, and
// std::vector is its dearest template: its header and, above all, its
// instantiation for each element type (allocator traits, the constexpr and
// range machinery of the newer standards) took more compile time than any
// code of ours. This one has only what the core uses.
//
// Elements live in memory from malloc; a full array grows to twice its size,
// by realloc when the elements are trivially copyable. Running out of memory
// throws std::bad_alloc, as a standard container would, which the call's
// entry turns into an error. Element types must move without throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace lunvek {

namespace detail {
// The memory work of a Vec of trivially copyable elements, on bytes, so that
// every such element type shares one copy of it instead of the compiler
// generating it again for each (the core is compiled with little
// optimisation, where each instance costs as much to compile as it is
// long). Each returns the array's memory, moved or not, and throws
// std::bad_alloc when that memory cannot be had.

// Memory for exactly `count` elements, the first ones kept.
void* resize_bytes(void* data, std::size_t& capacity, std::size_t count,
                   std::size_t element_size);
// Memory for at least `needed` elements: twice the old capacity, or more.
void* grow_bytes(void* data, std::size_t& capacity, std::size_t needed,
                 std::size_t element_size);
// Copies `count` elements from `source`, which may lie inside the array, to
// its end.
void* append_bytes(void* data, std::size_t& size, std::size_t& capacity,
                   const void* source, std::size_t count,
                   std::size_t element_size);
}  // namespace detail

template <typename T>
class Vec {
  static_assert(std::is_nothrow_move_constructible_v<T>);
  // malloc's alignment.
  static_assert(alignof(T) <= alignof(std::max_align_t));
  static constexpr bool trivial = std::is_trivially_copyable_v<T>;

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  // The constructors that copy delegate to this one, so that a copy that
  // throws part way is destroyed like a whole array.
  Vec() = default;
  Vec(std::initializer_list<T> items) : Vec() {
    append(items.begin(), items.end());
  }
  template <typename Iterator>
  requires(!std::is_integral_v<Iterator>) Vec(Iterator first, Iterator last)
      : Vec() {
    append(first, last);
  }
  explicit Vec(std::size_t count) : Vec() { resize(count); }
  Vec(std::size_t count, const T& value) : Vec() { resize(count, value); }
  Vec(const Vec& other) : Vec() { append(other.begin(), other.end()); }
  Vec(Vec&& other) noexcept
      : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = 0;
    other.capacity_ = 0;
  }
  Vec& operator=(const Vec& other) {
    if (this != &other) {
      clear();
      append(other.begin(), other.end());
    }
    return *this;
  }
  Vec& operator=(Vec&& other) noexcept {
    if (this != &other) {
      release();
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = 0;
      other.capacity_ = 0;
    }
    return *this;
  }
  ~Vec() {
    if constexpr (!std::is_trivially_destructible_v<T>) destroy_from(0);
    std::free(data_);
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t index) { return data_[index]; }
  const T& operator[](std::size_t index) const { return data_[index]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  // By value, so that pushing one of the array's own elements survives the
  // array moving.
  void push_back(T value) {
    if constexpr (trivial) {
      if (size_ == capacity_) {
        data_ = static_cast<T*>(
            detail::grow_bytes(data_, capacity_, size_ + 1, sizeof(T)));
      }
      data_[size_] = value;
    } else {
      if (size_ == capacity_) grow(size_ + 1);
      ::new (static_cast<void*>(data_ + size_)) T(std::move(value));
    }
    ++size_;
  }
  template <typename... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void pop_back() {
    --size_;
    data_[size_].~T();
  }

  // Copies [first, last) of a contiguous range to the end; the range may be
  // part of this array.
  template <typename Iterator>
  void append(Iterator first, Iterator last) {
    if (first == last) return;
    const T* source = &*first;
    std::size_t count = static_cast<std::size_t>(last - first);
    if constexpr (trivial) {
      data_ = static_cast<T*>(detail::append_bytes(data_, size_, capacity_,
                                                   source, count, sizeof(T)));
    } else {
      if (size_ + count > capacity_) {
        auto at = reinterpret_cast<std::uintptr_t>(source);
        auto from = reinterpret_cast<std::uintptr_t>(data_);
        bool inside = at >= from && at < from + size_ * sizeof(T);
        std::size_t offset =
            inside ? static_cast<std::size_t>(source - data_) : 0;
        grow(size_ + count);
        if (inside) source = data_ + offset;
      }
      // size_ counts each copy as it is made, so a throwing copy leaves
      // only whole elements behind.
      for (std::size_t i = 0; i < count; ++i) {
        ::new (static_cast<void*>(data_ + size_)) T(source[i]);
        ++size_;
      }
    }
  }

  // Removes [first, last), keeping the order of the rest.
  void erase(T* first, T* last) {
    if (first == last) return;
    T* to = first;
    for (T* from = last; from != end(); ++from, ++to) *to = std::move(*from);
    destroy_from(static_cast<std::size_t>(to - data_));
  }
  void erase(T* position) { erase(position, position + 1); }

  void reserve(std::size_t count) {
    if (count > capacity_) reallocate(count);
  }
  // The value is taken by copy, so that it may be one of the array's own
  // elements.
  void resize(std::size_t count) { resize(count, T()); }
  void resize(std::size_t count, T value) {
    if (count <= size_) {
      destroy_from(count);
      return;
    }
    reserve(count);
    while (size_ < count) {
      ::new (static_cast<void*>(data_ + size_)) T(value);
      ++size_;
    }
  }
  void assign(std::size_t count, T value) {
    clear();
    resize(count, std::move(value));
  }
  void clear() { destroy_from(0); }

  friend bool operator==(const Vec& a, const Vec& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i) {
      if (!(a.data_[i] == b.data_[i])) return false;
    }
    return true;
  }

 private:
  void destroy_from(std::size_t count) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (std::size_t i = count; i < size_; ++i) data_[i].~T();
    }
    size_ = count;
  }
  // The core is compiled with little optimisation, which calls every small
  // function it is given: the moves, the destructor and the pushes of
  // trivial elements, the commonest operations, are written without any.
  void release() {
    if constexpr (!std::is_trivially_destructible_v<T>) destroy_from(0);
    size_ = 0;
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
  }
  void grow(std::size_t needed) {
    std::size_t doubled = capacity_ < 4 ? 8 : capacity_ * 2;
    reallocate(needed > doubled ? needed : doubled);
  }
  void reallocate(std::size_t count) {
    if constexpr (trivial) {
      data_ = static_cast<T*>(
          detail::resize_bytes(data_, capacity_, count, sizeof(T)));
    } else {
      if (count > static_cast<std::size_t>(-1) / sizeof(T))
        throw std::bad_alloc();
      T* fresh = static_cast<T*>(std::malloc(count * sizeof(T)));
      if (fresh == nullptr) throw std::bad_alloc();
      for (std::size_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
        data_[i].~T();
      }
      std::free(data_);
      data_ = fresh;
      capacity_ = count;
    }
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace lunvek
