/*
 * Rewrites an impl block by sending its functions through process_function and copying the other
 * items as they are. The results gather in a local stream, which becomes the children of a new
 * brace group placed after the attributes and header.
 */
#include "container/process_impl.h"

#include "entry/diagnostics.h"
#include "function/process_function.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {

void process_impl(TokenBuffer& buffer, TokenId feature, ImplBlock impl,
                  TokenStream& out) {
  // A `default` or `unsafe` impl, or a `default` method, replaces the whole
  // output with one refusal.
  TokenId refused =
      impl.default_token != no_token ? impl.default_token : impl.unsafe_token;
  if (refused != no_token) {
    render_unsupported(buffer, buffer[refused].span, out);
    return;
  }

  // Filled apart from `out`, so a `default` method in third place leaves nothing of the first two
  // items beside the refusal.
  TokenStream contents;
  append(contents, buffer, impl.inner_attr_range);
  for (ImplItem& item : impl.items) {
    if (item.kind == ImplItemKind::function &&
        item.fn->default_token != no_token) {
      render_unsupported(buffer, buffer[item.fn->default_token].span, out);
      return;
    }
    if (item.kind == ImplItemKind::function) {
      ImplContext context{impl.generics, impl.self_type};
      process_function(buffer, feature, std::move(*item.fn), std::move(context),
                       contents);
    } else {
      append(contents, buffer, item.range);
    }
  }
  print_attributes(buffer, impl.attrs, out);
  append(out, buffer, impl.header);
  const Token body = buffer[impl.body];
  // The new group takes the old body's spans, so its braces still point at the source.
  TokenId group = buffer.add_group(Delimiter::brace, body.span, body.open_span,
                                   body.close_span);
  buffer.set_children(group, contents);
  out.push_back(group);
}

}  // namespace lunvek
