// The two passes of the function rewrite that classify a function's parameters
// and attributes, each ending at the first construct it must refuse.
#pragma once

#include "base/error_value.h"
#include "syntax/items.h"

namespace lunvek {

// One parameter as the rewrite's forms need it.
struct ForwardedParam {
  TokenStream declared;  // as written, patterns included
  // The name the outer function binds and forwards: the parameter's
  // identifier, `__arg_I__` for `_`, or `self`.
  TokenId name = no_token;
  // A receiver: how the outer function declares it (`&self`; `self` for
  // `mut self`, whose `mut` the inner function keeps). Empty otherwise.
  TokenStream receiver;
  // A typed parameter: its colon and type, which the outer function binds
  // as `name: type`.
  TokenId colon = no_token;
  TokenRange type;

  [[nodiscard]] bool is_receiver() const { return !receiver.empty(); }
};

// Same length and order as the input.
using ForwardedParams = Vec<ForwardedParam>;

// `__arg_I__`, the name a parameter at `position` gets where its pattern
// binds no one identifier to forward, on the pattern's `span`.
TokenId generated_param_name(TokenBuffer& buffer, std::size_t position,
                             SpanId span);

// Where a function stands, which decides whether it may take `self`.
enum class FnContext : std::uint8_t { free, in_impl };

// Refusals in the order the rewrite checks them: receiver attributes, typed
// receivers, receivers outside an impl, parameter attributes, patterns other
// than an identifier or `_`.
[[nodiscard]] Status parameter_pass(TokenBuffer& buffer, const Signature& sig,
                                    FnContext context, ForwardedParams& params);

struct ClassifiedAttributes {
  TokenStream kept_outer;  // printed as written, in order
  TokenStream kept_inner;  // inner ones, kept inner at the outer body's start
  bool inline_marker = false;
  bool test_guard = false;
};

// The accepted attributes (`inline`, `inline(always)`, `test`,
// `rustfmt::skip`, `cfg(..)`, `allow(..)`, `deny(..)`, `doc = ..`), outer
// ones first; the first other one is refused at its `#`.
[[nodiscard]] Status attribute_pass(TokenBuffer& buffer,
                                    const Attributes& outer,
                                    const Attributes& inner,
                                    ClassifiedAttributes& classified);

// `#[inline(always)]` (or `#![inline(always)]`).
bool is_inline_always(TokenBuffer& buffer, const Attribute& attr);

}  // namespace lunvek
