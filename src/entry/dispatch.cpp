/*
 * Switches on the item's kind and moves the matching payload out of `item` into its rewriter; the
 * kinds without one share the printing path after the switch.
 */
#include "entry/dispatch.h"

#include "container/process_impl.h"
#include "container/process_mod.h"
#include "entry/diagnostics.h"
#include "function/process_function.h"
#include "syntax/print.h"

namespace lunvek {

void process_item(TokenBuffer& buffer, TokenId feature, Item item,
                  bool top_level, TokenStream& out) {
  switch (item.kind) {
    case ItemKind::function:
      process_function(buffer, feature, std::move(*item.fn), std::nullopt, out);
      return;
    case ItemKind::impl:
      process_impl(buffer, feature, std::move(*item.impl), out);
      return;
    case ItemKind::module:
      process_mod(buffer, feature, std::move(*item.mod), std::nullopt, out);
      return;
    default:
      break;
  }
  // Printed into a stream of its own, because a refusal uses these tokens only for their span.
  TokenStream printed;
  print_item(buffer, item, printed);
  if (top_level) {
    render_unsupported(buffer, span_of(buffer, printed), out);
  } else {
    out.append(printed.begin(), printed.end());
  }
}

}  // namespace lunvek
