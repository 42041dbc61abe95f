// ErrorValue: what every parse failure and refusal becomes, a message and the
// spans it concerns. Result<T>: a value or the first error met. Status: what
// a step that yields nothing returns, its error or nothing. These are the
// only shapes an expected failure takes; CallAborted is for the abnormal.
#pragma once

#include <utility>

#include "tokens/call_aborted.h"
#include "tokens/option.h"
#include "tokens/string.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace lunvek {

// One message. `start` goes on the path and `!` of the rendered
// compile_error! invocation, `end` on its braces and string literal.
struct ErrorValue {
  String message;
  SpanId start = call_site_span;
  SpanId end = call_site_span;
  // What of the refused element compiles by itself, emitted beside the
  // error so that its uses elsewhere resolve and the build reports this
  // error alone; empty where nothing would.
  Vec<TokenId> fallback;

  static ErrorValue at(SpanId span, String message) {
    return spanning(span, span, std::move(message));
  }
  static ErrorValue spanning(SpanId start, SpanId end, String message) {
    ErrorValue error;
    error.message = std::move(message);
    error.start = start;
    error.end = end;
    return error;
  }
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}           // NOLINT
  Result(ErrorValue error) : error_(std::move(error)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  // Reaching for the value of an error is a bug of the caller's; it ends
  // the call rather than reading an empty value. Each accessor checks by
  // itself: at little optimisation a shared helper is one more function
  // for every type a Result carries.
  T& operator*() {
    if (!value_) internal_error("the value of a failed result was taken");
    return *value_;
  }
  T* operator->() {
    if (!value_) internal_error("the value of a failed result was taken");
    return &*value_;
  }
  T take() {
    if (!value_) internal_error("the value of a failed result was taken");
    return std::move(*value_);
  }
  [[nodiscard]] const ErrorValue& error() const { return error_; }
  ErrorValue take_error() { return std::move(error_); }

 private:
  Option<T> value_;
  ErrorValue error_;
};

// Empty when the step succeeded. Functions returning it are [[nodiscard]].
using Status = Option<ErrorValue>;

}  // namespace lunvek
