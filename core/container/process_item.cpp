/*
 * Picks the rewrite for one item by its kind: functions, impl blocks and modules go to their own
 * rewrites, and other kinds are printed back or refused. The inner step hands a refusal back as a
 * value and the public one renders it into the same stream, so the error lands where the item
 * would have stood. Module rewriting calls back in here for its items with `top_level` false, so
 * nested modules recurse through this dispatch.
 */
#include "container/process_item.h"

#include "base/diagnostics.h"
#include "container/process_impl.h"
#include "container/process_mod.h"
#include "function/process_function.h"
#include "function/rewritten_marker.h"
#include "syntax/item_head.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

// How a refusal names an item of `kind`, none of which is rewritten.
Text item_kind_words(ItemKind kind) {
  switch (kind) {
    case ItemKind::constant:
      return "a constant";
    case ItemKind::enumeration:
      return "an enum";
    case ItemKind::extern_crate:
      return "an `extern crate`";
    case ItemKind::extern_block:
      return "an `extern` block";
    case ItemKind::macro:
      return "a macro invocation";
    case ItemKind::static_item:
      return "a static";
    case ItemKind::structure:
      return "a struct";
    case ItemKind::trait:
      return "a trait";
    case ItemKind::trait_alias:
      return "a trait alias";
    case ItemKind::type_alias:
      return "a type alias";
    case ItemKind::union_item:
      return "a union";
    case ItemKind::use:
      return "a `use` declaration";
    // Functions, impls and modules are dispatched before this is asked, and a raw item has its own
    // message, so this serves a kind not listed above.
    default:
      return "this item";
  }
}

Status rewrite(TokenBuffer& buffer, const FeatureList& features, Item& item,
               bool top_level, TokenStream& out) {
  switch (item.kind) {
    case ItemKind::function: {
      // Kept apart from `out` so that the marker is applied to this function's tokens alone, not
      // to items already written there.
      TokenStream function;
      if (Status refused = process_function(buffer, features, std::move(item),
                                            nullptr, function)) {
        return refused;
      }
      if (!top_level) mark_rewritten(buffer, function);
      append_ids(out, function);
      return nothing;
    }
    case ItemKind::impl:
      return process_impl(buffer, features, std::move(item), !top_level, out);
    case ItemKind::module:
      return process_mod(buffer, features, std::move(item), nullptr, out);
    default:
      break;
  }
  TokenStream printed;
  print_item(buffer, item, printed);
  if (!top_level) {
    out.append(printed.begin(), printed.end());
    return nothing;
  }
  if (item.kind == ItemKind::raw) {
    // A form the parser does not model, such as `fn f();`, which does not
    // compile on its own: nothing of it goes out.
    return error_over(buffer, item_head(buffer, item),
                      unsupported_because(raw_item_reason));
  }
  ErrorValue refused = error_over(
      buffer, item_head(buffer, item),
      unsupported_because(item_kind_reason(item_kind_words(item.kind)).view()));
  // The item travels inside the error: a refused struct is named as "a struct" and carried along
  // as printed.
  refused.fallback = std::move(printed);
  return refused;
}

}  // namespace

void process_item(TokenBuffer& buffer, const FeatureList& features, Item item,
                  bool top_level, TokenStream& out) {
  if (Status refused = rewrite(buffer, features, item, top_level, out)) {
    render_error(buffer, *refused, out);
  }
}

}  // namespace lunvek
