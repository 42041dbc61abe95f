// The argument list of `unsafe_target_feature_specialize`:
//   "sse2", "avx2", conditional("avx512ifma", nightly)
#pragma once

#include "base/error_value.h"
#include "tokens/cursor.h"
#include "tokens/vec.h"

namespace lunvek {

// `conditional("features", condition...)`: the literal and every token after
// the first comma, verbatim (possibly none).
struct Conditional {
  TokenId lit = no_token;
  TokenRange condition;
};

// One entry: a plain string literal, or a Conditional.
class SpecializeArg {
 public:
  static SpecializeArg plain(TokenId lit) {
    return SpecializeArg(lit, {}, false);
  }
  static SpecializeArg conditional(Conditional c) {
    return SpecializeArg(c.lit, c.condition, true);
  }

  [[nodiscard]] TokenId lit() const { return lit_; }
  // The condition tokens of a conditional entry; nullptr for a plain one.
  [[nodiscard]] const TokenRange* condition() const {
    return is_conditional_ ? &condition_ : nullptr;
  }

 private:
  SpecializeArg(TokenId lit, TokenRange condition, bool is_conditional)
      : lit_(lit), condition_(condition), is_conditional_(is_conditional) {}

  TokenId lit_;
  TokenRange condition_;
  bool is_conditional_;
};

// Where the dispatcher may use the standard library: `dispatch` always,
// `dispatch(no_std)` never, `dispatch(std_if(<cfg predicate>))` where the
// predicate holds.
enum class DispatchStd : unsigned char { always, never, where_cfg };

// The entries in source order; the separating commas carry nothing later
// stages need. A `dispatch` after the last entry (and only there) asks for
// a dispatcher module besides the copies.
struct SpecializeArgs {
  Vec<SpecializeArg> entries;
  TokenId dispatch = no_token;  // the `dispatch` identifier, when given
  DispatchStd std = DispatchStd::always;
  TokenRange std_if;  // the predicate of `std_if(...)`
};

// The whole argument stream; always consumes every token or fails.
Result<SpecializeArgs> parse_specialize_args(Cursor cursor);

}  // namespace lunvek
