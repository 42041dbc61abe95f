#include "function/process_function.h"

#include "base/diagnostics.h"
#include "base/feature_table.h"
#include "base/messages.h"
#include "function/output_forms.h"
#include "function/passes.h"
#include "function/rewritten_marker.h"
#include "syntax/print.h"
#include "tokens/quote.h"
#include "tokens/string.h"

namespace lunvek {
namespace {

// Stable compilers refuse `#[inline(always)]` beside `#[target_feature]`:
// it becomes `#[inline]`, in its place and with its spans.
bool print_softened(TokenBuffer& buffer, const Attributes& attrs,
                    TokenStream& out) {
  bool softened = false;
  for (const Attribute& attr : attrs) {
    if (!is_inline_always(buffer, attr)) {
      append(out, buffer, attr.range);
      continue;
    }
    softened = true;
    append(out, buffer, {attr.range.begin, attr.range.end - 1});
    out.push_back(buffer.regroup(attr.bracket, buffer.ids(attr.path.range)));
  }
  return softened;
}

void pass_through(TokenBuffer& buffer, const FeatureList& features,
                  const Item& function, TokenStream& out) {
  emit_target_feature(buffer, features, out);
  print_softened(buffer, function.attrs, out);
  const FnItem& fn = *function.fn;
  TokenStream inner;
  if (!print_softened(buffer, fn.inner_attrs, inner)) {
    append(out, buffer, function.after_attrs);
    return;
  }
  // The body is the item's last token.
  TokenRange head = function.after_attrs;
  --head.end;
  append(out, buffer, head);
  append(inner, buffer, fn.body_rest);
  out.push_back(buffer.regroup(fn.body, inner));
}

}  // namespace

bool async_bodies_get_features(unsigned rustc_minor) {
  return rustc_minor >= 86;
}

Result<Treatment> treatment_of(const TokenBuffer& buffer,
                               const Signature& sig) {
  if (sig.unsafe_token != no_token) return Treatment::pass_through;
  if (sig.const_token != no_token) {
    return ErrorValue::at(buffer[sig.const_token].span,
                          unsupported_because(const_fn_reason));
  }
  if (sig.async_token != no_token &&
      !async_bodies_get_features(compiler_minor())) {
    return ErrorValue::at(buffer[sig.async_token].span,
                          async_without_features_message);
  }
  if (!sig.variadic.range.empty()) {
    return error_over(buffer, sig.variadic.range,
                      unsupported_because(variadic_reason));
  }
  return Treatment::rewrite;
}

namespace {

// What of a refused function still compiles as it stands.
enum class Fallback : std::uint8_t {
  none,                        // a receiver outside an impl, a `...`, ...
  as_written,                  // `const fn`, an `async fn` without features
  without_refused_attributes,  // the attributes' own errors stand for them
};

// `const async fn` the compiler rejects as written, as it does a variadic
// function that is not `unsafe`.
Fallback fallback_of_signature(const Signature& sig) {
  bool const_async = sig.const_token != no_token && sig.async_token != no_token;
  return sig.variadic.range.empty() && !const_async ? Fallback::as_written
                                                    : Fallback::none;
}

bool any_refused(TokenBuffer& buffer, const Attributes& attrs) {
  for (const Attribute& attr : attrs) {
    if (refuses_attribute(buffer, attr)) return true;
  }
  return false;
}

void append_accepted(TokenBuffer& buffer, const Attributes& attrs,
                     TokenStream& out) {
  for (const Attribute& attr : attrs) {
    if (!refuses_attribute(buffer, attr)) append(out, buffer, attr.range);
  }
}

// The function as written, less the attributes the rewrite refuses, which
// the compiler may reject on a plain function just as well. An item read
// through a macro's invisible group is printed whole, as it came.
void print_without_refused(TokenBuffer& buffer, const Item& function,
                           TokenStream& out) {
  if (!function.read_through.empty()) {
    print_item(buffer, function, out);
    return;
  }
  append_accepted(buffer, function.attrs, out);
  const FnItem& fn = *function.fn;
  if (!any_refused(buffer, fn.inner_attrs)) {
    append(out, buffer, function.after_attrs);
    return;
  }
  TokenRange head = function.after_attrs;
  --head.end;  // the body
  append(out, buffer, head);
  TokenStream body;
  append_accepted(buffer, fn.inner_attrs, body);
  append(body, buffer, fn.body_rest);
  out.push_back(buffer.regroup(fn.body, body));
}

Status rewrite(TokenBuffer& buffer, const FeatureList& features,
               const Item& function, const ImplContext* impl_context,
               Fallback& fallback, TokenStream& out) {
  const FnItem& fn = *function.fn;
  Result<Treatment> treatment = treatment_of(buffer, fn.sig);
  if (!treatment) {
    fallback = fallback_of_signature(fn.sig);
    return treatment.take_error();
  }
  if (*treatment == Treatment::pass_through) {
    pass_through(buffer, features, function, out);
    return nothing;
  }
  // The generated names take the name's text without `r#`: behind their
  // prefixes no keyword needs it.
  String name_text(buffer.text(fn.sig.name));
  SpanId name_span = buffer[fn.sig.name].span;
  RewriteParts parts;
  parts.inner_name =
      make_ident(buffer, ("_impl_" + name_text).view(), name_span);
  // A method's local trait and a free function's local type live in the
  // function's own block, so one name serves every function, and an upper
  // camel case one draws no lint, whatever the crate forbids.
  parts.local_name = make_ident(buffer, "__LunvekInner__", name_span);

  if (Status refused = parameter_pass(
          buffer, fn.sig,
          impl_context != nullptr ? FnContext::in_impl : FnContext::free,
          parts.params)) {
    return refused;
  }
  if (Status refused =
          attribute_pass(buffer, function.attrs, fn.inner_attrs, parts.attrs)) {
    fallback = Fallback::without_refused_attributes;
    return refused;
  }
  if (impl_context != nullptr) {
    emit_method_form(buffer, features, fn, *impl_context, parts, out);
  } else {
    emit_free_form(buffer, features, fn, parts, out);
  }
  return nothing;
}

}  // namespace

Status process_function(TokenBuffer& buffer, const FeatureList& features,
                        Item function, const ImplContext* impl_context,
                        TokenStream& out) {
  // The fallback copy's functions stay plain code, as written.
  if (features.plain) {
    print_item(buffer, function, out);
    return nothing;
  }
  if (add_to_rewritten(buffer, features, function, out)) return nothing;
  Fallback fallback = Fallback::none;
  Status refused =
      rewrite(buffer, features, function, impl_context, fallback, out);
  if (!refused) return nothing;
  switch (fallback) {
    case Fallback::none:
      break;
    case Fallback::as_written:
      print_item(buffer, function, refused->fallback);
      break;
    case Fallback::without_refused_attributes:
      print_without_refused(buffer, function, refused->fallback);
      break;
  }
  return refused;
}

}  // namespace lunvek
