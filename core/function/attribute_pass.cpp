#include "base/messages.h"
#include "function/passes.h"
#include "function/rewritten_marker.h"
#include "syntax/path_match.h"

namespace lunvek {
namespace {

// The list's group holds exactly the identifier `always`.
bool lists_always(TokenBuffer& buffer, const Attribute& attr) {
  TokenRange contents = buffer.contents(attr.list_group);
  if (contents.size() != 1) return false;
  TokenId only = buffer.child(contents.begin);
  return buffer[only].kind == TokenKind::ident && !buffer[only].raw &&
         buffer.text(only) == "always";
}

enum class Verdict { keep, inline_marker, test, should_panic, refuse };

Verdict sort(TokenBuffer& buffer, const Attribute& attr) {
  const Path& path = attr.path;
  switch (attr.form) {
    case AttrForm::path:
      if (is_path_eq(buffer, path, "inline")) return Verdict::inline_marker;
      if (is_path_eq(buffer, path, "test")) return Verdict::test;
      if (is_path_eq(buffer, path, "should_panic")) {
        return Verdict::should_panic;
      }
      if (is_path_eq(buffer, path, "rustfmt::skip") ||
          is_path_eq(buffer, path, "ignore")) {
        return Verdict::keep;
      }
      return Verdict::refuse;
    case AttrForm::list:
      if (is_path_eq(buffer, path, "inline")) {
        return lists_always(buffer, attr) ? Verdict::inline_marker
                                          : Verdict::refuse;
      }
      if (is_path_eq(buffer, path, "should_panic")) {
        return Verdict::should_panic;
      }
      if (is_path_eq(buffer, path, "cfg") ||
          is_path_eq(buffer, path, "allow") ||
          is_path_eq(buffer, path, "deny")) {
        return Verdict::keep;
      }
      return Verdict::refuse;
    case AttrForm::name_value:
      if (is_path_eq(buffer, path, "should_panic")) {
        return Verdict::should_panic;
      }
      return is_path_eq(buffer, path, "doc") ||
                     is_path_eq(buffer, path, "ignore")
                 ? Verdict::keep
                 : Verdict::refuse;
  }
  return Verdict::refuse;
}

Status sort_into(TokenBuffer& buffer, const Attributes& attrs,
                 SortedAttributes& sorted, TokenStream& kept) {
  for (const Attribute& attr : attrs) {
    if (is_rewritten_marker(buffer, attr)) continue;
    Verdict verdict = sort(buffer, attr);
    if (verdict == Verdict::refuse) {
      return ErrorValue::at(buffer[attr.pound].span, unsupported_message);
    }
    if (verdict == Verdict::inline_marker) {
      sorted.inline_marker = true;
      continue;
    }
    if (verdict == Verdict::test) sorted.test_guard = true;
    if (verdict == Verdict::should_panic) sorted.should_panic = true;
    append(kept, buffer, attr.range);
  }
  return nothing;
}

}  // namespace

bool is_inline_always(TokenBuffer& buffer, const Attribute& attr) {
  return attr.form == AttrForm::list &&
         is_path_eq(buffer, attr.path, "inline") && lists_always(buffer, attr);
}

Status attribute_pass(TokenBuffer& buffer, const Attributes& outer,
                      const Attributes& inner, SortedAttributes& sorted) {
  if (Status refused = sort_into(buffer, outer, sorted, sorted.kept_outer)) {
    return refused;
  }
  return sort_into(buffer, inner, sorted, sorted.kept_inner);
}

}  // namespace lunvek
