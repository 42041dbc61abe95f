#include "base/diagnostics.h"
#include "base/messages.h"
#include "function/passes.h"
#include "syntax/cfg_attr.h"
#include "syntax/path_match.h"
#include "syntax/print.h"
#include "tokens/quote.h"
#include "tokens/string.h"

namespace lunvek {
namespace {

// The compiler takes only these on a parameter: `cfg` decides whether the
// parameter exists, the lint levels concern its pattern.
enum class ParamAttr : std::uint8_t { cfg, lint, refuse };

ParamAttr param_attr_kind(TokenBuffer& buffer, const Attribute& attr) {
  if (attr.form != AttrForm::list) return ParamAttr::refuse;
  if (is_path_eq(buffer, attr.path, "cfg")) return ParamAttr::cfg;
  for (Text lint : {"allow", "warn", "deny", "forbid", "expect"}) {
    if (is_path_eq(buffer, attr.path, lint)) return ParamAttr::lint;
  }
  return ParamAttr::refuse;
}

// Refuses the first attribute a parameter may not carry, and collects the
// `cfg`s that go with the parameter's name.
Status classify_param_attrs(TokenBuffer& buffer, const FnParam& param,
                            ForwardedParam& forwarded) {
  for (const Attribute& attr : param.attrs) {
    for (const ConditionalAttribute& attribute :
         conditional_attributes(buffer, attr)) {
      switch (param_attr_kind(buffer, attribute.attr)) {
        case ParamAttr::refuse:
          return error_over(
              buffer,
              attribute.conditional() ? attribute.attr.range : attr.range,
              unsupported_because(param_attribute_reason));
        case ParamAttr::lint:
          break;
        case ParamAttr::cfg:
          if (attribute.conditional()) {
            print_conditional(buffer, attribute,
                              attribute_meta(buffer, attribute),
                              AttrStyle::outer, forwarded.attrs);
          } else {
            append(forwarded.attrs, buffer, attr.range);
          }
          break;
      }
    }
  }
  return nothing;
}

// The parameter after its attributes.
TokenRange without_attrs(const FnParam& param) {
  if (param.attrs.empty()) return param.range;
  return {param.attrs.back().range.end, param.range.end};
}

Status receiver(TokenBuffer& buffer, const FnParam& param, FnContext context,
                ForwardedParam& forwarded) {
  if (context != FnContext::in_impl) {
    return error_over(buffer, without_attrs(param),
                      receiver_unsupported_message);
  }
  // `mut self` is a pattern, which a bodiless trait method may not have; the
  // outer function binds the plain `self` and the inner function keeps its
  // `mut`. A typed receiver keeps its type as written: a receiver's type
  // must name `Self`.
  if (param.colon != no_token) {
    forwarded.receiver.push_back(param.self_token);
    forwarded.receiver.push_back(param.colon);
    append(forwarded.receiver, buffer, param.type);
  } else if (param.ampersand == no_token && param.mut_token != no_token) {
    forwarded.receiver.push_back(param.self_token);
  } else {
    append(forwarded.receiver, buffer, without_attrs(param));
  }
  forwarded.name = param.self_token;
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
    ForwardedParam forwarded;
    if (Status refused = classify_param_attrs(buffer, param, forwarded)) {
      return refused;
    }
    append(forwarded.declared, buffer, param.range);
    if (param.is_receiver) {
      if (Status refused = receiver(buffer, param, context, forwarded)) {
        return refused;
      }
    } else {
      if (param.pattern_kind == PatternKind::ident) {
        forwarded.name = param.ident;
      } else {
        // `_` and every other pattern bind nothing the outer function could
        // forward: it binds a name of the parameter's position instead.
        SpanId pattern_span = first_span(buffer, param.pattern);
        forwarded.name = generated_param_name(buffer, position, pattern_span);
      }
      forwarded.colon = param.colon;
      forwarded.type = param.type;
    }
    params.push_back(std::move(forwarded));
    ++position;
  }
  return nothing;
}

}  // namespace lunvek
