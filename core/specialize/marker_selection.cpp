#include "specialize/marker_selection.h"

#include "base/diagnostics.h"
#include "base/feature_table.h"
#include "base/messages.h"
#include "specialize/levels.h"
#include "syntax/feature_list.h"
#include "syntax/item_head.h"
#include "syntax/parse.h"
#include "syntax/path_match.h"

namespace lunvek {

bool is_marker(const TokenBuffer& buffer, const Attribute& attr) {
  return attr.style == AttrStyle::outer && attr.form == AttrForm::list &&
         is_path_eq(buffer, attr.path, "for_target_feature");
}

bool has_marker(const TokenBuffer& buffer, const Item& item) {
  for (const Attribute& attr : item.attrs) {
    if (is_marker(buffer, attr)) return true;
  }
  return false;
}

// A copy has every feature of the list; the empty list names only the
// copy of an entry that lists no feature.
bool MarkerSelection::names_this_copy(const Vec<String>& names) const {
  if (names.empty()) return features_.empty();
  for (const String& name : names) {
    if (!features_.contains(name.view())) return false;
  }
  return true;
}

Result<ItemVerdict> MarkerSelection::classify(TokenBuffer& buffer,
                                              Item& item) const {
  if (item.kind == ItemKind::raw) {
    if (in_nested_module_) return ItemVerdict::keep;
    return error_over(buffer, item_head(buffer, item),
                      unsupported_because(unread_item_reason));
  }
  Attributes& attrs = item.attrs;
  std::size_t position = 0;
  while (position < attrs.size()) {
    if (!is_marker(buffer, attrs[position])) {
      ++position;
      continue;
    }
    Result<Vec<TokenId>> literals = parse_string_literal_list(
        Cursor::inside(buffer, attrs[position].list_group));
    if (!literals) return literals.take_error();
    bool named = false;
    for (TokenId literal : *literals) {
      Result<FeatureList> list = parse_feature_list(buffer, literal);
      if (!list) return list.take_error();
      // A level this compiler cannot build names no copy: its own copy is
      // configured away, and what is left of its list may be a lower
      // level's copy.
      LevelExpansion expansion = expand_levels(list->names, compiler_minor());
      named =
          named || (!expansion.unavailable && names_this_copy(expansion.names));
    }
    if (!named) return ItemVerdict::drop;
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return ItemVerdict::keep;
}

}  // namespace lunvek
