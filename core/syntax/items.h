// The syntax elements of items, as the parser yields them. Every element is a
// set of token ids and ranges into the one TokenBuffer of the call; nothing
// holds a copy of a token. Ranges are runs of one group's child list (or of a
// whole macro stream), so printing an element is copying its ids.
//
// Conventions: an absent token is no_token; an absent range is empty and
// then its position is meaningless.
#pragma once

#include "base/error_value.h"
#include "syntax/box.h"
#include "tokens/token_buffer.h"
#include "tokens/vec.h"

namespace lunvek {

// A `::`-separated path as written in an attribute or a trait reference.
struct Path {
  TokenRange range;
  bool leading_colons = false;
  // The identifier of each segment, in order.
  Vec<TokenId> segments;
  // Whether any segment carries generic arguments (`a::<T>`, `a<T>`).
  bool has_generic_args = false;
};

enum class AttrStyle : std::uint8_t { outer, inner };
enum class AttrForm : std::uint8_t { path, list, name_value };

// `#[...]` or `#![...]`.
struct Attribute {
  TokenRange range;  // `#`, `!` for an inner attribute, the bracket group
  AttrStyle style = AttrStyle::outer;
  TokenId pound = no_token;
  TokenId bracket = no_token;
  Path path;  // ranges into the bracket group's contents
  AttrForm form = AttrForm::path;
  TokenId list_group = no_token;  // list form: the one delimited group
  TokenRange value;               // name-value form: the tokens after `=`
};

using Attributes = Vec<Attribute>;

enum class GenericParamKind : std::uint8_t { lifetime, type, constant };

// One generic parameter: `#[a] 'a: 'b`, `T: Bound = Default`,
// `const N: usize = 3`.
struct GenericParam {
  GenericParamKind kind = GenericParamKind::type;
  TokenRange range;            // as written, default included
  TokenRange without_default;  // attributes, name, bounds; for a constant
                               // `const N: TYPE`
  TokenRange name;             // `'a` (two tokens), `T` or `N`
};

// `where` and its predicates, up to the body or `;`.
struct WhereClause {
  TokenId where_token = no_token;
  TokenRange predicates;  // as written, a trailing comma included
  [[nodiscard]] bool present() const { return where_token != no_token; }
};

struct Generics {
  TokenRange range;  // `<` ... `>`, empty when there is no parameter list
  Vec<GenericParam> params;
  WhereClause where;
};

enum class PatternKind : std::uint8_t { ident, wild, other };

// One entry of a function's parameter list.
struct FnParam {
  TokenRange range;  // attributes included, the separating comma excluded
  Attributes attrs;
  bool is_receiver = false;

  // Receiver: `self`, `mut self`, `&self`, `&mut self`, `&'a self`,
  // `&'a mut self`, `self: T`, `mut self: T`.
  TokenId ampersand = no_token;
  TokenRange lifetime;
  TokenId mut_token = no_token;
  TokenId self_token = no_token;

  // Typed parameter `pattern: Type`; also a typed receiver's `: T`.
  TokenRange pattern;
  PatternKind pattern_kind = PatternKind::other;
  TokenId ident = no_token;  // the bound identifier of an ident pattern
  TokenId colon = no_token;
  TokenRange type;
};

// A variadic `...` at the end of a parameter list, optionally named
// (`args: ...`) and with attributes.
struct Variadic {
  TokenRange range;
  TokenId first = no_token;  // the token whose span a refusal names
};

struct Signature {
  TokenId const_token = no_token;
  TokenId async_token = no_token;
  TokenId unsafe_token = no_token;
  TokenId safe_token = no_token;  // `safe fn` inside `unsafe extern` blocks
  TokenRange abi;                 // `extern` and its optional string
  TokenId fn_token = no_token;
  TokenId name = no_token;
  Generics generics;
  TokenId params_group = no_token;
  Vec<FnParam> params;
  Vec<TokenId> param_commas;  // the commas between and after them
  Variadic variadic;          // range empty when absent
  TokenRange ret;             // `->` and the type, or empty
  TokenRange ret_type;        // the type alone
};

// A function with a body. Its outer attributes are its Item's; the inner
// attributes that open the body are its own.
struct FnItem {
  TokenRange vis;
  TokenId default_token = no_token;  // associated functions only
  Signature sig;
  TokenRange sig_range;  // qualifiers through the where clause
  TokenId body = no_token;
  Attributes inner_attrs;
  // The body's contents after its leading inner attributes.
  TokenRange body_rest;
};

enum class ItemKind : std::uint8_t {
  constant,
  enumeration,
  extern_crate,
  extern_block,
  function,
  impl,
  macro,
  module,
  static_item,
  structure,
  trait,
  trait_alias,
  type_alias,
  union_item,
  use,
  raw,  // valid item syntax that is not modelled, kept as its tokens
};

struct ImplBlock;
struct ModItem;

// One item of a module, a macro stream or an impl block, and the one place
// its outer attributes and its range are stored. `attrs` stand first in
// `range` (none for a raw item, whose attributes stay in its tokens);
// `after_attrs` is the rest of the item, so an item prints as its attributes
// (some perhaps removed) followed by the rest. The modelled kinds hold their
// other parts in a box: `fn` for a function, `impl` for an impl block,
// `mod` for a module.
//
// In an impl block the modelled kinds are function, constant, type_alias and
// macro; anything else there is raw.
struct Item {
  ItemKind kind = ItemKind::raw;
  TokenRange range;
  Attributes attrs;
  TokenRange after_attrs;
  Box<FnItem> fn;       // kind function
  Box<ImplBlock> impl;  // kind impl
  Box<ModItem> mod;     // kind module
  // An item read through the invisible group a macro's `$item` stands in:
  // the tokens as they came (outer attributes before the group, and the
  // group), which print it while it keeps the `attrs_read` attributes it
  // was read with. Empty for any other item.
  TokenRange read_through;
  std::size_t attrs_read = 0;
  // Of an item of a module body that does not parse (kind raw, its range
  // the tokens skipped): why, rendered in its place while the module's other
  // items are rewritten, as an editor shows a half-typed signature.
  Box<ErrorValue> unread;
};

struct ImplBlock {
  TokenId default_token = no_token;
  TokenId unsafe_token = no_token;
  TokenId impl_token = no_token;
  // From `impl` up to the body: generics, trait part, self type, where.
  TokenRange header;
  Generics generics;            // its where clause is the impl's
  TokenId negative = no_token;  // `!`
  TokenRange trait_path;        // empty for an inherent impl
  TokenId for_token = no_token;
  TokenRange self_type;
  TokenId body = no_token;
  Attributes inner_attrs;
  TokenRange inner_attr_range;
  Vec<Item> items;
};

struct ModItem {
  TokenRange vis;
  TokenId unsafe_token = no_token;
  TokenId mod_token = no_token;
  TokenId name = no_token;
  TokenId semi = no_token;  // `mod m;`
  TokenId body = no_token;  // `mod m { ... }`
  Attributes inner_attrs;
  TokenRange inner_attr_range;
  Vec<Item> items;
};

}  // namespace lunvek
