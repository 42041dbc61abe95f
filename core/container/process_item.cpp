#include "container/process_item.h"

#include "base/diagnostics.h"
#include "container/process_impl.h"
#include "container/process_mod.h"
#include "function/process_function.h"
#include "function/rewritten_marker.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

Status rewrite(TokenBuffer& buffer, const FeatureList& features, Item& item,
               bool top_level, TokenStream& out) {
  switch (item.kind) {
    case ItemKind::function: {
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
  if (top_level) {
    return ErrorValue::at(span_of(buffer, printed), unsupported_message);
  }
  out.append(printed.begin(), printed.end());
  return nothing;
}

}  // namespace

void process_item(TokenBuffer& buffer, const FeatureList& features, Item item,
                  bool top_level, TokenStream& out) {
  if (Status refused = rewrite(buffer, features, item, top_level, out)) {
    render_error(buffer, *refused, out);
  }
}

}  // namespace lunvek
