#include "container/process_impl.h"

#include <utility>

#include "base/diagnostics.h"
#include "base/messages.h"
#include "function/process_function.h"
#include "function/rewritten_marker.h"
#include "syntax/print.h"
#include "tokens/option.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// The types a trait impl defines, which its methods may name through `Self`.
void assoc_types(TokenBuffer& buffer, const ImplBlock& impl,
                 Vec<AssocType>& types) {
  for (const Item& member : impl.items) {
    if (member.kind != ItemKind::type_alias) continue;
    Option<AssocTypeParts> parts = read_assoc_type(buffer, member);
    if (!parts) continue;
    AssocType type{*parts, {}};
    print_item(buffer, member, type.definition);
    types.push_back(std::move(type));
  }
}

}  // namespace

Status process_impl(TokenBuffer& buffer, const FeatureList& features, Item item,
                    bool in_module, TokenStream& out) {
  ImplBlock& impl = *item.impl;
  // A `default` or `unsafe` impl, or a `default` method, refuses the block.
  // An `unsafe` one compiles as written, so it goes out beside its error;
  // a `default` one needs specialization, which no stable compiler has, so
  // going out it would only add the compiler's error to ours.
  if (impl.default_token != no_token) {
    return ErrorValue::at(buffer[impl.default_token].span,
                          unsupported_because(default_impl_reason));
  }
  if (impl.unsafe_token != no_token) {
    ErrorValue error = ErrorValue::at(buffer[impl.unsafe_token].span,
                                      unsupported_because(unsafe_impl_reason));
    print_item(buffer, item, error.fallback);
    return error;
  }
  for (const Item& member : impl.items) {
    if (member.kind == ItemKind::function &&
        member.fn->default_token != no_token) {
      return ErrorValue::at(buffer[member.fn->default_token].span,
                            unsupported_because(default_fn_reason));
    }
  }

  ImplContext context{impl.generics, impl.self_type, impl.impl_token, {}, {}};
  if (!impl.trait_path.empty() && impl.negative == no_token) {
    assoc_types(buffer, impl, context.assoc_types);
    context.trait_path = impl.trait_path;
  }
  TokenStream contents;
  append(contents, buffer, impl.inner_attr_range);
  for (Item& member : impl.items) {
    if (member.kind != ItemKind::function) {
      print_item(buffer, member, contents);
      continue;
    }
    TokenStream method;
    if (Status method_refused = process_function(
            buffer, features, std::move(member), &context, method)) {
      render_error(buffer, *method_refused, contents);
      continue;
    }
    if (in_module) mark_rewritten(buffer, method);
    append_ids(contents, method);
  }
  print_attributes(buffer, item.attrs, out);
  append(out, buffer, impl.header);
  out.push_back(buffer.regroup(impl.body, contents));
  return nothing;
}

}  // namespace lunvek
