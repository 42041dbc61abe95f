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

enum class Verdict { keep, inline_marker, test, refuse };

Verdict classify(TokenBuffer& buffer, const Attribute& attr) {
  const Path& path = attr.path;
  switch (attr.form) {
    case AttrForm::path:
      if (is_path_eq(buffer, path, "inline")) return Verdict::inline_marker;
      if (is_path_eq(buffer, path, "test")) return Verdict::test;
      if (is_path_eq(buffer, path, "rustfmt::skip")) return Verdict::keep;
      return Verdict::refuse;
    case AttrForm::list:
      if (is_path_eq(buffer, path, "inline")) {
        return lists_always(buffer, attr) ? Verdict::inline_marker
                                          : Verdict::refuse;
      }
      if (is_path_eq(buffer, path, "cfg") ||
          is_path_eq(buffer, path, "allow") ||
          is_path_eq(buffer, path, "deny")) {
        return Verdict::keep;
      }
      return Verdict::refuse;
    case AttrForm::name_value:
      return is_path_eq(buffer, path, "doc") ? Verdict::keep : Verdict::refuse;
  }
  return Verdict::refuse;
}

Status classify_into(TokenBuffer& buffer, const Attributes& attrs,
                     ClassifiedAttributes& classified, TokenStream& kept) {
  for (const Attribute& attr : attrs) {
    if (is_rewritten_marker(buffer, attr)) continue;
    Verdict verdict = classify(buffer, attr);
    if (verdict == Verdict::refuse) {
      return ErrorValue::at(buffer[attr.pound].span, unsupported_message);
    }
    if (verdict == Verdict::inline_marker) {
      classified.inline_marker = true;
      continue;
    }
    if (verdict == Verdict::test) classified.test_guard = true;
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
                      const Attributes& inner,
                      ClassifiedAttributes& classified) {
  if (Status refused =
          classify_into(buffer, outer, classified, classified.kept_outer)) {
    return refused;
  }
  return classify_into(buffer, inner, classified, classified.kept_inner);
}

}  // namespace lunvek
