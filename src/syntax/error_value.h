// ErrorValue: what every parse failure and refusal becomes, a message and the
// spans it concerns; Result<T>: a parsed value or the first error met.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "tokens/token.h"

namespace lunvek {

// One message. `start` goes on the path and `!` of the rendered
// compile_error! invocation, `end` on its braces and string literal.
struct ErrorValue {
  std::string message;
  SpanId start = call_site_span;
  SpanId end = call_site_span;

  static ErrorValue at(SpanId span, std::string message) {
    return {std::move(message), span, span};
  }
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}           // NOLINT
  Result(ErrorValue error) : error_(std::move(error)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  T take() { return std::move(*value_); }
  [[nodiscard]] const ErrorValue& error() const { return error_; }
  ErrorValue take_error() { return std::move(error_); }

 private:
  std::optional<T> value_;
  ErrorValue error_;
};

}  // namespace lunvek
