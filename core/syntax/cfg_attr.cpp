/*
 * Unfolds nested `cfg_attr`s into single attributes and folds them back. A recursive walk keeps
 * the enclosing conditions on one shared stack and copies that stack into each attribute it emits.
 * A caller can then take the attribute's tokens, change them, and have them wrapped again in the
 * same conditions, or print just the combined predicate.
 */
#include "syntax/cfg_attr.h"

#include <utility>

#include "syntax/path_match.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// The form is tested first because `list_group` is set only for a list.
bool is_cfg_attr(const TokenBuffer& buffer, const Attribute& attr) {
  return attr.form == AttrForm::list &&
         buffer[attr.list_group].delimiter() == Delimiter::parenthesis &&
         is_path_eq(buffer, attr.path, "cfg_attr");
}

// Nesting deeper than this is left to the compiler: the attribute is taken
// as written.
constexpr std::size_t max_conditions = 64;

void flatten_cfg_attr(TokenBuffer& buffer, const Attribute& attr,
                      Vec<AttrCondition>& conditions,
                      Vec<ConditionalAttribute>& out) {
  // At the limit, a further `cfg_attr` is emitted unopened under the 64 conditions already
  // gathered, which bounds the recursion.
  if (!is_cfg_attr(buffer, attr) || conditions.size() >= max_conditions) {
    out.push_back({attr, conditions});
    return;
  }
  Result<CfgAttr> parsed = parse_cfg_attr(buffer, attr);
  // A list that fails to parse raises no error here; the attribute goes out whole, under the
  // conditions found so far.
  if (!parsed) {
    out.push_back({attr, conditions});
    return;
  }
  CfgAttr cfg_attr = parsed.take();
  conditions.push_back({attr, cfg_attr.predicate, cfg_attr.comma});
  // Source order is kept, and a `cfg_attr` with an empty list adds nothing to `out`.
  for (const Attribute& listed : cfg_attr.attrs) {
    flatten_cfg_attr(buffer, listed, conditions, out);
  }
  // Restores the stack, so attributes that follow this `cfg_attr` do not inherit its predicate.
  conditions.pop_back();
}

}  // namespace

Vec<ConditionalAttribute> conditional_attributes(TokenBuffer& buffer,
                                                 const Attribute& attr) {
  Vec<ConditionalAttribute> out;
  Vec<AttrCondition> conditions;
  flatten_cfg_attr(buffer, attr, conditions, out);
  return out;
}

Slice<const TokenId> attribute_meta(TokenBuffer& buffer,
                                    const ConditionalAttribute& attribute) {
  // A listed attribute has no brackets of its own, so its range already is the meta.
  if (attribute.conditional()) return buffer.ids(attribute.attr.range);
  return buffer.ids(buffer.contents(attribute.attr.bracket));
}

void print_conditional(TokenBuffer& buffer,
                       const ConditionalAttribute& attribute,
                       Slice<const TokenId> meta, AttrStyle style,
                       TokenStream& out) {
  TokenStream inside(meta.begin(), meta.end());
  // Wraps from the innermost condition outwards. With conditions P, Q and meta M, the first pass
  // gives `cfg_attr(Q, M)` and the second `cfg_attr(P, cfg_attr(Q, M))`.
  for (std::size_t i = attribute.conditions.size(); i-- > 0;) {
    const AttrCondition& condition = attribute.conditions[i];
    TokenStream list;
    append(list, buffer, condition.predicate);
    list.push_back(condition.comma);
    append_ids(list, inside);
    inside.clear();
    append(inside, buffer, condition.cfg_attr.path.range);
    inside.push_back(buffer.regroup(condition.cfg_attr.list_group, list));
  }
  // Only the outermost attribute was written with a `#` and brackets, so those tokens come from
  // it.
  const Attribute& top = attribute.conditional()
                             ? attribute.conditions[0].cfg_attr
                             : attribute.attr;
  out.push_back(top.pound);
  if (style == AttrStyle::inner) {
    // An inner attribute's range starts with `#` and then `!`, so the written `!` is at `begin +
    // 1`. An outer one has none, and a new token is made.
    out.push_back(top.style == AttrStyle::inner
                      ? buffer.child(top.range.begin + 1)
                      : buffer.call_site_punct('!', Spacing::alone));
  }
  out.push_back(buffer.regroup(top.bracket, inside));
}

void print_condition(TokenBuffer& buffer, const ConditionalAttribute& attribute,
                     TokenStream& out) {
  const Vec<AttrCondition>& conditions = attribute.conditions;
  if (conditions.empty()) return;
  // A lone predicate is printed bare; `all(...)` is built only from two upwards.
  if (conditions.size() == 1) {
    append(out, buffer, conditions[0].predicate);
    return;
  }
  TokenStream all;
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (i > 0) all.push_back(buffer.call_site_punct(',', Spacing::alone));
    append(all, buffer, conditions[i].predicate);
  }
  quote(buffer, out, "all ( $all )", {{"all", all}});
}

}  // namespace lunvek
