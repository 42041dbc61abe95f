#include "specialize/marker_selection.h"

#include "base/messages.h"
#include "syntax/parse.h"
#include "syntax/path_match.h"
#include "tokens/string_value.h"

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

Result<ItemVerdict> MarkerSelection::classify(TokenBuffer& buffer,
                                              Item& item) const {
  if (item.kind == ItemKind::raw) {
    return ErrorValue::at(module_span_, unsupported_message);
  }
  Attributes& attrs = item.attrs;
  std::size_t position = 0;
  while (position < attrs.size()) {
    if (!is_marker(buffer, attrs[position])) {
      ++position;
      continue;
    }
    Result<TokenId> literal = parse_whole_string_literal(
        Cursor::inside(buffer, attrs[position].list_group));
    if (!literal) return literal.take_error();
    String value =
        string_value(buffer.text(*literal), buffer[*literal].literal_kind());
    if (!features_.contains(value.view())) return ItemVerdict::drop;
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return ItemVerdict::keep;
}

}  // namespace lunvek
