// An owning pointer to one heap object, for the payload of an item of one
// kind (a function, an impl block, a module), which would otherwise make
// every item as large as the largest. <memory> would bring this along with
// much more than the core uses, parsed again by every build of the crate.
#pragma once

#include <utility>

namespace lunvek {

template <typename T>
class Box {
 public:
  Box() = default;
  Box(Box&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Box& operator=(Box&& other) noexcept {
    if (this != &other) {
      delete value_;
      value_ = std::exchange(other.value_, nullptr);
    }
    return *this;
  }
  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  ~Box() { delete value_; }

  template <typename... Args>
  static Box make(Args&&... args) {
    Box box;
    box.value_ = new T(std::forward<Args>(args)...);
    return box;
  }

  T* get() const { return value_; }
  T* operator->() const { return value_; }
  T& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }
  void reset() {
    delete value_;
    value_ = nullptr;
  }

 private:
  T* value_ = nullptr;
};

}  // namespace lunvek
