// Option<T>: a value or none, the core's optional. Reading an empty one
// ends the call as an internal error instead of reading garbage.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace lunvek {

[[noreturn]] void internal_error_empty_option();

struct Nothing {
  explicit constexpr Nothing(int) {}
};
inline constexpr Nothing nothing{0};

template <typename T>
class Option {
 public:
  Option() noexcept {}
  Option(Nothing) noexcept {}
  // The members are set in place, not through a helper: the core is
  // compiled with little optimisation, where every helper is one more
  // function for each type the core keeps in an Option.
  Option(const T& value) : value_(value), full_(true) {}
  Option(T&& value) : value_(std::move(value)), full_(true) {}
  // A value of another type that makes a T, as `Option<String> name =
  // "x";` does.
  template <typename U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, T> &&
           !std::is_same_v<std::remove_cvref_t<U>, Option> &&
           !std::is_same_v<std::remove_cvref_t<U>, Nothing> &&
           std::is_constructible_v<T, U&&>) Option(U&& value)
      : value_(std::forward<U>(value)), full_(true) {}
  Option(const Option& other) : full_(other.full_) {
    if (full_) ::new (static_cast<void*>(&value_)) T(other.value_);
  }
  Option(Option&& other) noexcept : full_(other.full_) {
    if (full_) ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
  }
  Option& operator=(const Option& other) {
    if (this != &other) {
      reset();
      if (other.full_) construct(other.value_);
    }
    return *this;
  }
  Option& operator=(Option&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.full_) construct(std::move(other.value_));
    }
    return *this;
  }
  Option& operator=(Nothing) noexcept {
    reset();
    return *this;
  }
  ~Option() { reset(); }

  [[nodiscard]] bool has_value() const { return full_; }
  explicit operator bool() const { return full_; }

  T& operator*() & {
    if (!full_) internal_error_empty_option();
    return value_;
  }
  const T& operator*() const& {
    if (!full_) internal_error_empty_option();
    return value_;
  }
  T&& operator*() && {
    if (!full_) internal_error_empty_option();
    return std::move(value_);
  }
  T* operator->() {
    if (!full_) internal_error_empty_option();
    return &value_;
  }
  const T* operator->() const {
    if (!full_) internal_error_empty_option();
    return &value_;
  }
  T value_or(T fallback) const& { return full_ ? value_ : fallback; }

  friend bool operator==(const Option& a, const Option& b) {
    if (a.full_ != b.full_) return false;
    return !a.full_ || a.value_ == b.value_;
  }
  friend bool operator==(const Option& option, Nothing) {
    return !option.full_;
  }

  void reset() noexcept {
    if (full_) {
      value_.~T();
      full_ = false;
    }
  }

 private:
  template <typename... Args>
  void construct(Args&&... args) {
    ::new (static_cast<void*>(&value_)) T(std::forward<Args>(args)...);
    full_ = true;
  }
  // The empty state has a member of its own, so that compilers see the
  // storage as initialised.
  union {
    char empty_ = 0;
    T value_;
  };
  bool full_ = false;
};

}  // namespace lunvek
