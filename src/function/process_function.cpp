/*
 * Decides what becomes of one function and runs the steps in a fixed order. An `unsafe fn` is
 * passed through at once; any other has to clear the signature gate, the parameter pass and the
 * attribute pass. The results gather in `RewriteParts`, which is handed to one of the two output
 * forms. A refusal at any step writes the error in place of the function and ends the work.
 */
#include "function/process_function.h"

#include <string>

#include "entry/diagnostics.h"
#include "function/output_forms.h"
#include "function/passes.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

SpanId span_at(const TokenBuffer& buffer, TokenId id) {
  return buffer[id].span;
}

// `const`, `async`, an ABI and a variadic parameter are refused, in that
// order.
std::optional<ErrorValue> gate(const TokenBuffer& buffer,
                               const Signature& sig) {
  TokenId refused = no_token;
  if (sig.const_token != no_token) {
    refused = sig.const_token;
  } else if (sig.async_token != no_token) {
    refused = sig.async_token;
  } else if (!sig.abi.empty()) {
    // The ABI is a range of tokens, so the error goes to its first one.
    refused = buffer.child(sig.abi.begin);
  } else if (!sig.variadic.range.empty()) {
    refused = sig.variadic.first;
  }
  if (refused == no_token) return std::nullopt;
  return ErrorValue::at(span_at(buffer, refused), unsupported_message);
}

void pass_through(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                  TokenStream& out) {
  quote(buffer, out, "#[target_feature(enable = $0)]", {feature});
  print_function(buffer, fn, out);
}

}  // namespace

void process_function(TokenBuffer& buffer, TokenId feature, FnItem fn,
                      std::optional<ImplContext> impl_context,
                      TokenStream& out) {
  // This test comes before the gate, so an unsafe function that is also `const` or has an ABI is
  // passed through, not refused. Its callers already answer for the CPU features, so it needs no
  // wrapper.
  if (fn.sig.unsafe_token != no_token) {
    pass_through(buffer, feature, fn, out);
    return;
  }
  if (auto error = gate(buffer, fn.sig)) {
    render_error(buffer, *error, out);
    return;
  }
  std::string_view name = buffer.text(fn.sig.name);
  std::string name_text =
      buffer[fn.sig.name].raw ? "r#" + std::string(name) : std::string(name);
  SpanId name_span = span_at(buffer, fn.sig.name);
  RewriteParts parts;
  // A function `dot` gets the inner name `_impl_dot`, placed at the span of the user's own name.
  parts.inner_name = make_ident(buffer, "_impl_" + name_text, name_span);

  // The flag that permits a receiver here also selects the method form below, so a receiver never
  // reaches the free form.
  if (auto error = parameter_pass(buffer, fn.sig, impl_context.has_value(),
                                  parts.params)) {
    render_error(buffer, *error, out);
    return;
  }
  // A function with both a refused parameter and a refused attribute reports only the parameter.
  if (auto error = attribute_pass(buffer, fn.attrs, parts.attrs)) {
    render_error(buffer, *error, out);
    return;
  }
  if (impl_context) {
    parts.trait_name =
        make_ident(buffer, "__Impl_" + name_text + "__", name_span);
    emit_method_form(buffer, feature, fn, *impl_context, parts, out);
  } else {
    emit_free_form(buffer, feature, fn, parts, out);
  }
}

}  // namespace lunvek
