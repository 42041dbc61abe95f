/*
 * Rewrites a module's items in order into a stream of their own, then prints the module around it.
 * With a filter, a nested module recurses here directly, so that `nested()` reaches its items;
 * process_item would pass no filter on.
 */
#include "container/process_mod.h"

#include "base/diagnostics.h"
#include "container/process_item.h"
#include "syntax/print.h"

namespace lunvek {

Status process_mod(TokenBuffer& buffer, const FeatureList& features,
                   Item module, const ItemFilter* filter, TokenStream& out) {
  ModItem& mod = *module.mod;
  if (mod.body == no_token) {
    print_item(buffer, module, out);
    return nothing;
  }
  // Filled apart from `out`, so a filter's error halfway through the items can return with `out`
  // untouched.
  TokenStream contents;
  append(contents, buffer, mod.inner_attr_range);
  for (Item& item : mod.items) {
    if (item.unread) {
      render_error(buffer, *item.unread, contents);
      continue;
    }
    if (filter != nullptr) {
      Result<ItemVerdict> verdict = filter->classify(buffer, item);
      if (!verdict) return verdict.take_error();
      if (*verdict == ItemVerdict::drop) continue;
      // Asked before the kind is looked at, so a filter may write even a nested module itself.
      if (filter->write_own(buffer, features, item, contents)) continue;
      if (item.kind == ItemKind::module) {
        if (Status refused = process_mod(buffer, features, std::move(item),
                                         filter->nested(), contents)) {
          render_error(buffer, *refused, contents);
        }
        continue;
      }
    }
    process_item(buffer, features, std::move(item), false, contents);
  }
  print_module_with_contents(buffer, module, contents, out);
  return nothing;
}

}  // namespace lunvek
