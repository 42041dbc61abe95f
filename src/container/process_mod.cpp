/*
 * Rewrites a module by passing its items one at a time to process_item and printing the module
 * around the collected result. With a selection list, each item's markers are checked first and
 * decide whether it stays, is left out or ends the call with an error. Items gather in a local
 * stream, so an error found here reaches `out` without the items before it.
 */
#include "container/process_mod.h"

#include <string_view>

#include "container/feature_set.h"
#include "entry/diagnostics.h"
#include "entry/dispatch.h"
#include "entry/path_match.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "tokens/string_value.h"

namespace lunvek {
namespace {

// The module's first token as printed: its first outer attribute's `#`, else
// its visibility, else `unsafe` or `mod`.
SpanId module_span(const TokenBuffer& buffer, const ModItem& mod) {
  if (!mod.attrs.empty()) return buffer[mod.attrs[0].pound].span;
  if (!mod.vis.empty()) return buffer[buffer.child(mod.vis.begin)].span;
  TokenId first =
      mod.unsafe_token != no_token ? mod.unsafe_token : mod.mod_token;
  return buffer[first].span;
}

bool is_marker(const TokenBuffer& buffer, const Attribute& attr) {
  return attr.style == AttrStyle::outer && attr.form == AttrForm::list &&
         is_path_eq(buffer, attr.path, "for_target_feature");
}

// The list the item prints its attributes from.
Attributes* attributes_of(Item& item) {
  // Functions, impls and modules print from their own list, so a marker erased from `item.attrs`
  // would still show up in their output.
  switch (item.kind) {
    case ItemKind::function:
      return &item.fn->attrs;
    case ItemKind::impl:
      return &item.impl->attrs;
    case ItemKind::module:
      return &item.mod->attrs;
    default:
      return &item.attrs;
  }
}

enum class Selection { keep, drop, failed };

// Removes the markers that name a selected feature; the first that names
// none drops the item, and a malformed one fails the whole call.
Selection select(TokenBuffer& buffer, Item& item, const FeatureSet& selection,
                 ErrorValue& error) {
  Attributes& attrs = *attributes_of(item);
  std::size_t position = 0;
  // `position` moves only past attributes that stay, since an erase shifts the next one into its
  // place. With two selected markers around an `inline`, the loop ends with `inline` alone and
  // `position` at 1.
  while (position < attrs.size()) {
    if (!is_marker(buffer, attrs[position])) {
      ++position;
      continue;
    }
    Result<TokenId> literal = parse_whole_string_literal(
        Cursor::inside(buffer, attrs[position].list_group));
    if (!literal) {
      error = literal.take_error();
      return Selection::failed;
    }
    std::string value =
        string_value(buffer.text(*literal), buffer[*literal].literal_kind());
    if (!selection.contains(value)) {
      // Markers erased before this point do not matter, as the caller discards the item.
      return Selection::drop;
    }
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return Selection::keep;
}

}  // namespace

void process_mod(TokenBuffer& buffer, TokenId feature, ModItem mod,
                 std::optional<SelectionList> selection, TokenStream& out) {
  // Without a body there are no items to filter, so the selection is not consulted.
  if (mod.body == no_token) {
    print_module(buffer, mod, out);
    return;
  }
  TokenStream contents;
  append(contents, buffer, mod.inner_attr_range);
  FeatureSet selected;
  if (selection) {
    for (const std::string& name : *selection) selected.insert(name);
  }
  for (Item& item : mod.items) {
    if (selection) {
      // Reported at the module's first token, not at the item.
      if (item.kind == ItemKind::raw) {
        render_unsupported(buffer, module_span(buffer, mod), out);
        return;
      }
      ErrorValue error;
      Selection verdict = select(buffer, item, selected, error);
      if (verdict == Selection::failed) {
        render_error(buffer, error, out);
        return;
      }
      if (verdict == Selection::drop) continue;
    }
    // The item is moved away here, so select has to edit its attributes beforehand.
    process_item(buffer, feature, std::move(item), false, contents);
  }
  print_module_with_contents(buffer, mod, contents, out);
}

}  // namespace lunvek
