/*
 * Sorts a signature's parameters into three parallel lists: the text as written for the inner
 * function, a name with its type for the outer one, and the bare name for the call between them. A
 * parameter is checked before its entries are appended. The first refused one ends the pass, so
 * after an error the lists hold just the parameters before it.
 */
#include <string>

#include "entry/diagnostics.h"
#include "function/passes.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// An empty range has no first child to read, so the call site's span stands in.
SpanId first_span(const TokenBuffer& buffer, TokenRange range) {
  return range.empty() ? call_site_span
                       : buffer[buffer.child(range.begin)].span;
}

ErrorValue refusal(SpanId span) {
  return ErrorValue::at(span, unsupported_message);
}

std::optional<ErrorValue> receiver(TokenBuffer& buffer, const FnParam& param,
                                   bool in_impl, ParameterLists& lists) {
  if (!param.attrs.empty()) return refusal(buffer[param.attrs[0].pound].span);
  // A colon means a typed receiver such as `self: Box<Self>`.
  if (param.colon != no_token) return refusal(buffer[param.colon].span);
  if (!in_impl) {
    return ErrorValue::at(first_span(buffer, param.range),
                          receiver_unsupported_message);
  }
  TokenStream declared;
  append(declared, buffer, param.range);
  // `mut self` is a pattern, which a bodiless trait method may not have; the
  // forwarding form binds the plain `self` and the inner function keeps
  // its `mut`.
  TokenStream forwarding;
  // The ampersand test keeps `&mut self` whole: its `mut` belongs to the reference type and must
  // reach the outer function too.
  if (param.ampersand == no_token && param.mut_token != no_token) {
    forwarding.push_back(param.self_token);
  } else {
    forwarding = declared;
  }
  lists.declared.push_back(std::move(declared));
  lists.forwarding.push_back(std::move(forwarding));
  lists.call_args.push_back(param.self_token);
  return std::nullopt;
}

}  // namespace

std::optional<ErrorValue> parameter_pass(TokenBuffer& buffer,
                                         const Signature& sig, bool in_impl,
                                         ParameterLists& lists) {
  // The receiver counts as a position, so in `fn f(&self, _: u8)` the wildcard becomes
  // `__arg_1__`.
  std::size_t position = 0;
  for (const FnParam& param : sig.params) {
    if (param.is_receiver) {
      if (auto error = receiver(buffer, param, in_impl, lists)) return error;
      ++position;
      continue;
    }
    if (!param.attrs.empty()) {
      return refusal(buffer[param.attrs[0].pound].span);
    }
    TokenId name = no_token;
    if (param.pattern_kind == PatternKind::ident) {
      name = param.ident;
    } else if (param.pattern_kind == PatternKind::wild) {
      SpanId wild_span = first_span(buffer, param.pattern);
      name = make_ident(buffer, "__arg_" + std::to_string(position) + "__",
                        wild_span);
    } else {
      // A pattern like `(a, b)` offers no single name that the outer function could bind and pass
      // on.
      return refusal(first_span(buffer, param.pattern));
    }
    TokenStream declared;
    append(declared, buffer, param.range);
    // Only the name and the type are forwarded; a `mut` in the pattern stays in `declared`, where
    // the body needs it.
    TokenStream forwarding{name, param.colon};
    append(forwarding, buffer, param.type);
    lists.declared.push_back(std::move(declared));
    lists.forwarding.push_back(std::move(forwarding));
    lists.call_args.push_back(name);
    ++position;
  }
  return std::nullopt;
}

}  // namespace lunvek
