#include "base/diagnostics.h"
#include "base/messages.h"
#include "function/passes.h"
#include "function/rewritten_marker.h"
#include "syntax/cfg_attr.h"
#include "syntax/path_match.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// Where an attribute of a rewritten function goes.
enum class AttributePlace : std::uint8_t {
  outer,
  inner,
  both,
  inline_marker,  // `inline`, `inline(always)`: `#[inline]` on the inner fn
  test,           // outer, and the test guard
  should_panic,   // outer, and the guard fails the test
  exported,       // outer, which then loses its `#[inline(always)]`
  refuse,
};

// The forms an attribute is accepted in, as bits.
constexpr unsigned path_form = 1;
constexpr unsigned list_form = 2;
constexpr unsigned value_form = 4;

unsigned form_bit(AttrForm form) {
  switch (form) {
    case AttrForm::path:
      return path_form;
    case AttrForm::list:
      return list_form;
    case AttrForm::name_value:
      return value_form;
  }
  return 0;
}

struct AttributeRoute {
  Text path;
  unsigned forms;
  AttributePlace place;
};

// Every attribute the rewrite places by its path alone (`inline` and
// `unsafe(..)` look into their lists). Callers call the outer function, so
// what concerns the call goes there; lint levels reach the inner function,
// which stands in the outer one's body. `cold` goes on the inner function
// only: the outer one is inlined into every caller, so the call a caller is
// left with is the inner function's, whose attribute marks that call
// unlikely. `track_caller` goes on both, so that a panic in the body names
// the line that called the outer function. A `cfg_attr` listed here is one
// whose list does not read: the compiler reports it as written.
constexpr AttributeRoute attribute_routes[] = {
    {"allow", list_form, AttributePlace::outer},
    {"cfg", list_form, AttributePlace::outer},
    {"cfg_attr", list_form, AttributePlace::outer},
    {"cold", path_form, AttributePlace::inner},
    {"deny", list_form, AttributePlace::outer},
    {"deprecated", path_form | list_form | value_form, AttributePlace::outer},
    {"doc", list_form | value_form, AttributePlace::outer},
    {"expect", list_form, AttributePlace::outer},
    {"export_name", value_form, AttributePlace::exported},
    {"forbid", list_form, AttributePlace::outer},
    {"ignore", path_form | value_form, AttributePlace::outer},
    {"must_use", path_form | value_form, AttributePlace::outer},
    {"no_mangle", path_form, AttributePlace::exported},
    {"rustfmt::skip", path_form, AttributePlace::outer},
    {"should_panic", path_form | list_form | value_form,
     AttributePlace::should_panic},
    {"target_feature", list_form, AttributePlace::inner},
    {"test", path_form, AttributePlace::test},
    {"track_caller", path_form, AttributePlace::both},
    {"warn", list_form, AttributePlace::outer},
};

// The list's group holds exactly the identifier `word`.
bool lists_word(TokenBuffer& buffer, const Attribute& attr, Text word) {
  TokenRange contents = buffer.contents(attr.list_group);
  if (contents.size() != 1) return false;
  TokenId only = buffer.child(contents.begin);
  return buffer[only].kind == TokenKind::ident && !buffer[only].raw &&
         buffer.text(only) == word;
}

// `unsafe(no_mangle)`, `unsafe(export_name = ..)`: what edition 2024 writes.
bool is_unsafe_export(TokenBuffer& buffer, const Attribute& attr) {
  TokenRange contents = buffer.contents(attr.list_group);
  if (contents.empty()) return false;
  TokenId first = buffer.child(contents.begin);
  if (buffer[first].kind != TokenKind::ident || buffer[first].raw) {
    return false;
  }
  Text name = buffer.text(first);
  return (name == "no_mangle" && contents.size() == 1) ||
         (name == "export_name" && contents.size() > 1);
}

// The route of the attribute at `path`, none when the table has no entry.
const AttributeRoute* route_of(TokenBuffer& buffer, const Path& path) {
  for (const AttributeRoute& route : attribute_routes) {
    if (is_path_eq(buffer, path, route.path)) return &route;
  }
  return nullptr;
}

AttributePlace place_of(TokenBuffer& buffer, const Attribute& attr) {
  const Path& path = attr.path;
  if (is_path_eq(buffer, path, "inline")) {
    if (attr.form == AttrForm::path) return AttributePlace::inline_marker;
    if (attr.form != AttrForm::list) return AttributePlace::refuse;
    if (lists_word(buffer, attr, "always"))
      return AttributePlace::inline_marker;
    return lists_word(buffer, attr, "never") ? AttributePlace::inner
                                             : AttributePlace::refuse;
  }
  if (attr.form == AttrForm::list && is_path_eq(buffer, path, "unsafe")) {
    return is_unsafe_export(buffer, attr) ? AttributePlace::exported
                                          : AttributePlace::refuse;
  }
  const AttributeRoute* route = route_of(buffer, path);
  return route != nullptr && (route->forms & form_bit(attr.form)) != 0
             ? route->place
             : AttributePlace::refuse;
}

// The path as written, `::` between its segments.
String path_text(TokenBuffer& buffer, const Path& path) {
  String text;
  for (TokenId id : buffer.ids(path.range)) text += buffer.text(id);
  return text;
}

// The forms of `route` the compiler takes, in backticks: "`#[must_use]` or
// `#[must_use = "..."]`".
String forms_text(Text path, unsigned forms) {
  Vec<String> written;
  if ((forms & path_form) != 0) written.push_back("`#[" + String(path) + "]`");
  if ((forms & list_form) != 0) {
    written.push_back("`#[" + String(path) + "(...)]`");
  }
  if ((forms & value_form) != 0) {
    written.push_back("`#[" + String(path) + " = \"...\"]`");
  }
  String text;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (i > 0) text += i + 1 == written.size() ? " or " : ", ";
    text += written[i];
  }
  return text;
}

// Why `attr`, which the rewrite refuses, is refused, and what to write.
String refusal_reason(TokenBuffer& buffer, const Attribute& attr) {
  String path = path_text(buffer, attr.path);
  if (is_path_eq(buffer, attr.path, "for_target_feature")) {
    return stray_marker_reason;
  }
  if (is_path_eq(buffer, attr.path, "inline")) {
    return attribute_form_reason(
        path.view(), "`#[inline]`, `#[inline(always)]` or `#[inline(never)]`");
  }
  if (is_path_eq(buffer, attr.path, "unsafe")) {
    return attribute_form_reason(
        path.view(),
        "`#[unsafe(no_mangle)]` or `#[unsafe(export_name = \"...\")]`");
  }
  if (const AttributeRoute* route = route_of(buffer, attr.path)) {
    return attribute_form_reason(path.view(),
                                 forms_text(route->path, route->forms).view());
  }
  return unknown_attribute_reason(path.view());
}

// Writes `attribute` where it goes: as written when written plainly there,
// else rebuilt inside its `cfg_attr`s.
void write_placed(TokenBuffer& buffer, const ConditionalAttribute& attribute,
                  AttrStyle style, TokenStream& out) {
  if (!attribute.conditional() && attribute.attr.style == style) {
    append(out, buffer, attribute.attr.range);
    return;
  }
  print_conditional(buffer, attribute, attribute_meta(buffer, attribute), style,
                    out);
}

void widen_reach(TokenBuffer& buffer, const ConditionalAttribute& attribute,
                 AttributeReach& reach) {
  if (!attribute.conditional()) {
    reach.always = true;
    return;
  }
  TokenStream predicate;
  print_condition(buffer, attribute, predicate);
  reach.when.push_back(std::move(predicate));
}

// The attribute's style when written on the outer function: an inner one
// stays inner, at the start of the outer function's body.
TokenStream& outer_list(ClassifiedAttributes& classified, AttrStyle style) {
  return style == AttrStyle::inner ? classified.kept_inner
                                   : classified.kept_outer;
}

Status place_attribute(TokenBuffer& buffer, const Attribute& written,
                       const ConditionalAttribute& attribute,
                       ClassifiedAttributes& classified) {
  AttrStyle style = written.style;
  switch (place_of(buffer, attribute.attr)) {
    case AttributePlace::refuse:
      return error_over(
          buffer,
          attribute.conditional() ? attribute.attr.range : written.range,
          unsupported_because(refusal_reason(buffer, attribute.attr).view()));
    case AttributePlace::outer:
      write_placed(buffer, attribute, style, outer_list(classified, style));
      return nothing;
    case AttributePlace::inner:
      write_placed(buffer, attribute, AttrStyle::outer, classified.inner_fn);
      return nothing;
    case AttributePlace::both:
      write_placed(buffer, attribute, style, outer_list(classified, style));
      write_placed(buffer, attribute, AttrStyle::outer, classified.inner_fn);
      return nothing;
    case AttributePlace::inline_marker:
      if (!attribute.conditional()) {
        classified.inline_marker = true;
        return nothing;
      }
      // `inline(always)` beside `target_feature` is refused: plain `inline`.
      print_conditional(buffer, attribute,
                        buffer.ids(attribute.attr.path.range), AttrStyle::outer,
                        classified.inner_fn);
      return nothing;
    case AttributePlace::test:
      write_placed(buffer, attribute, style, outer_list(classified, style));
      widen_reach(buffer, attribute, classified.test);
      return nothing;
    case AttributePlace::should_panic:
      write_placed(buffer, attribute, style, outer_list(classified, style));
      widen_reach(buffer, attribute, classified.should_panic);
      return nothing;
    case AttributePlace::exported:
      write_placed(buffer, attribute, style, outer_list(classified, style));
      widen_reach(buffer, attribute, classified.exported);
      return nothing;
  }
  return nothing;
}

Status classify_into(TokenBuffer& buffer, const Attributes& attrs,
                     ClassifiedAttributes& classified) {
  for (const Attribute& attr : attrs) {
    if (is_rewritten_marker(buffer, attr)) continue;
    for (const ConditionalAttribute& attribute :
         conditional_attributes(buffer, attr)) {
      if (Status refused =
              place_attribute(buffer, attr, attribute, classified)) {
        return refused;
      }
    }
  }
  return nothing;
}

}  // namespace

bool refuses_attribute(TokenBuffer& buffer, const Attribute& attr) {
  if (is_rewritten_marker(buffer, attr)) return false;
  for (const ConditionalAttribute& attribute :
       conditional_attributes(buffer, attr)) {
    if (place_of(buffer, attribute.attr) == AttributePlace::refuse) {
      return true;
    }
  }
  return false;
}

bool is_inline_always(TokenBuffer& buffer, const Attribute& attr) {
  return attr.form == AttrForm::list &&
         is_path_eq(buffer, attr.path, "inline") &&
         lists_word(buffer, attr, "always");
}

void print_any(TokenBuffer& buffer, const AttributeReach& reach,
               TokenStream& out) {
  if (reach.when.size() == 1) {
    append_ids(out, reach.when[0]);
    return;
  }
  TokenStream any;
  for (std::size_t i = 0; i < reach.when.size(); ++i) {
    if (i > 0) any.push_back(buffer.call_site_punct(',', Spacing::alone));
    append_ids(any, reach.when[i]);
  }
  if (!reach.when.empty()) quote(buffer, out, "any ( $any )", {{"any", any}});
}

Status attribute_pass(TokenBuffer& buffer, const Attributes& outer,
                      const Attributes& inner,
                      ClassifiedAttributes& classified) {
  if (Status refused = classify_into(buffer, outer, classified)) return refused;
  return classify_into(buffer, inner, classified);
}

}  // namespace lunvek
