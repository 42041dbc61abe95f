// The two passes of the function rewrite that classify a function's parameters
// and attributes, each ending at the first construct it must refuse.
#pragma once

#include "base/error_value.h"
#include "syntax/items.h"

namespace lunvek {

// One parameter as the rewrite's forms need it.
struct ForwardedParam {
  TokenStream declared;  // as written, patterns and attributes included
  // The name the outer function binds and forwards: the parameter's
  // identifier, `__arg_I__` for any other pattern, or `self`.
  TokenId name = no_token;
  // The parameter's `cfg`s (or `cfg_attr`s listing them), which the outer
  // function's binding and the call keep with the name, so the three lists
  // lose the parameter together. Its lint levels concern only the pattern
  // the body binds, and stay in `declared`.
  TokenStream attrs;
  // A receiver: how the outer function declares it (`&self`, `self: T`;
  // `self` for `mut self`, whose `mut` the inner function keeps). Empty
  // otherwise.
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

// Refusals in the order the rewrite checks them: attributes other than
// `cfg`, `cfg_attr` and lint levels (those the compiler takes on a
// parameter), then receivers outside an impl.
[[nodiscard]] Status parameter_pass(TokenBuffer& buffer, const Signature& sig,
                                    FnContext context, ForwardedParams& params);

// Where a `cfg_attr` may make an attribute conditional: whether it applies
// always, else the predicates under any of which it applies (none: never).
struct AttributeReach {
  bool always = false;
  Vec<TokenStream> when;

  [[nodiscard]] bool never() const { return !always && when.empty(); }
};

// `P`, or `any(P, Q)` for several predicates; nothing when `reach` has none.
void print_any(TokenBuffer& buffer, const AttributeReach& reach,
               TokenStream& out);

struct ClassifiedAttributes {
  TokenStream kept_outer;  // printed as written, in order
  TokenStream kept_inner;  // inner ones, kept inner at the outer body's start
  // Those that belong to the inner function, as outer attributes in order:
  // it holds the body the compiler generates code for.
  TokenStream inner_fn;
  bool inline_marker = false;   // `#[inline]` on the inner function
  AttributeReach test;          // `#[test]`: the CPU is checked first
  AttributeReach should_panic;  // `#[should_panic]`, in any of its forms
  // `#[no_mangle]`, `#[export_name]`: the outer function is the exported
  // symbol, which the compiler warns of under `#[inline(always)]`.
  AttributeReach exported;
};

// The attributes the rewrite places, outer ones first, each where it means
// what it says (`cfg_attr`s looked through, each listed attribute placed
// under its predicates): on the outer function (what callers see: docs,
// lints, `must_use`, `deprecated`, tests, exports), on the inner function
// (how its code is generated: `inline`, `cold`, `target_feature`) or on both
// (`track_caller`). The first other one is refused, over the whole
// attribute or, inside a `cfg_attr`, over the listed attribute.
[[nodiscard]] Status attribute_pass(TokenBuffer& buffer,
                                    const Attributes& outer,
                                    const Attributes& inner,
                                    ClassifiedAttributes& classified);

// Whether the attribute pass refuses `attr`, or one that it lists.
bool refuses_attribute(TokenBuffer& buffer, const Attribute& attr);

// `#[inline(always)]` (or `#![inline(always)]`).
bool is_inline_always(TokenBuffer& buffer, const Attribute& attr);

}  // namespace lunvek
