// Attributes behind `cfg_attr`, each as if written plainly with the
// predicates that guard it. The compiler expands `cfg_attr` on the item a
// macro is written on, but hands over those of the items inside it as
// written, so a rewrite that places attributes one by one looks through them.
#pragma once

#include "syntax/parse.h"

namespace lunvek {

// One `cfg_attr` around an attribute.
struct AttrCondition {
  Attribute cfg_attr;  // for its `#`, path and group; listed ones have no `#`
  TokenRange predicate;
  TokenId comma = no_token;
};

// An attribute as if written plainly, and the `cfg_attr`s that list it,
// outermost first (none for an attribute written plainly).
struct ConditionalAttribute {
  Attribute attr;
  Vec<AttrCondition> conditions;

  [[nodiscard]] bool conditional() const { return !conditions.empty(); }
};

// What `attr` stands for: itself, or, for a `cfg_attr` whose list reads,
// every attribute it lists (through nested `cfg_attr`s), in order. A
// `cfg_attr` that does not read is returned as itself.
Vec<ConditionalAttribute> conditional_attributes(TokenBuffer& buffer,
                                                 const Attribute& attr);

// The tokens between the brackets (or, listed, the attribute's own).
Slice<const TokenId> attribute_meta(TokenBuffer& buffer,
                                    const ConditionalAttribute& attribute);

// The attribute with `meta` in place of what stands between its brackets,
// inside its `cfg_attr`s, with the `#`, brackets, paths and groups the user
// wrote: `#[cfg_attr(P, META)]`. `!` makes it inner, whatever the style it
// was written in.
void print_conditional(TokenBuffer& buffer,
                       const ConditionalAttribute& attribute,
                       Slice<const TokenId> meta, AttrStyle style,
                       TokenStream& out);

// The predicate under which the attribute applies: `P`, or `all(P, Q)` for
// nested `cfg_attr`s. Nothing for an unconditional one.
void print_condition(TokenBuffer& buffer, const ConditionalAttribute& attribute,
                     TokenStream& out);

}  // namespace lunvek
