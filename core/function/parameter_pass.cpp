#include "base/messages.h"
#include "function/passes.h"
#include "tokens/quote.h"
#include "tokens/string.h"

namespace lunvek {
namespace {

SpanId first_span(const TokenBuffer& buffer, TokenRange range) {
  return range.empty() ? call_site_span
                       : buffer[buffer.child(range.begin)].span;
}

ErrorValue refusal(SpanId span) {
  return ErrorValue::at(span, unsupported_message);
}

Status receiver(TokenBuffer& buffer, const FnParam& param, FnContext context,
                ForwardedParams& params) {
  if (!param.attrs.empty()) return refusal(buffer[param.attrs[0].pound].span);
  if (param.colon != no_token) return refusal(buffer[param.colon].span);
  if (context != FnContext::in_impl) {
    return ErrorValue::at(first_span(buffer, param.range),
                          receiver_unsupported_message);
  }
  ForwardedParam forwarded;
  append(forwarded.declared, buffer, param.range);
  // `mut self` is a pattern, which a bodiless trait method may not have; the
  // outer function binds the plain `self` and the inner function keeps its
  // `mut`.
  if (param.ampersand == no_token && param.mut_token != no_token) {
    forwarded.receiver.push_back(param.self_token);
  } else {
    forwarded.receiver = forwarded.declared;
  }
  forwarded.name = param.self_token;
  params.push_back(std::move(forwarded));
  return nothing;
}

}  // namespace

TokenId generated_param_name(TokenBuffer& buffer, std::size_t position,
                             SpanId span) {
  return make_ident(buffer, ("__arg_" + to_string(position) + "__").view(),
                    span);
}

Status parameter_pass(TokenBuffer& buffer, const Signature& sig,
                      FnContext context, ForwardedParams& params) {
  std::size_t position = 0;
  for (const FnParam& param : sig.params) {
    if (param.is_receiver) {
      if (Status refused = receiver(buffer, param, context, params)) {
        return refused;
      }
      ++position;
      continue;
    }
    if (!param.attrs.empty()) {
      return refusal(buffer[param.attrs[0].pound].span);
    }
    ForwardedParam forwarded;
    if (param.pattern_kind == PatternKind::ident) {
      forwarded.name = param.ident;
    } else if (param.pattern_kind == PatternKind::wild) {
      SpanId wild_span = first_span(buffer, param.pattern);
      forwarded.name = generated_param_name(buffer, position, wild_span);
    } else {
      return refusal(first_span(buffer, param.pattern));
    }
    append(forwarded.declared, buffer, param.range);
    forwarded.colon = param.colon;
    forwarded.type = param.type;
    params.push_back(std::move(forwarded));
    ++position;
  }
  return nothing;
}

}  // namespace lunvek
