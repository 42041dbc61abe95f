/*
 * Collects the names that a module's items declare, and finds the first token in a type or
 * signature that refers to one of them. `CopyNames::of` gathers the names item by item, copies
 * those of items visible outside the module into a second list, and sorts both, which the binary
 * searches behind `contains` and `reachable` depend on. `named_in` gathers the generic parameters'
 * names, which hide module items of the same name, and hands each range to `scan`. The answer is a
 * token id, or `no_token` when nothing matches.
 */
#include "specialize/copy_names.h"

#include "specialize/marker_selection.h"
#include "syntax/visibility.h"
#include "tokens/sorting.h"

namespace lunvek {
namespace {

// Indexes the buffer directly, so `id` must be a real token; `scan` makes sure of that before each
// call.
bool is_joint(const TokenBuffer& buffer, TokenId id) {
  return buffer[id].spacing() == Spacing::joint;
}

// Accepts `no_token`, so callers can pass on a failed lookup as it is. `_` is dropped because it
// binds no name that could be referred to.
void add(Vec<String>& names, const TokenBuffer& buffer, TokenId id) {
  if (id == no_token || buffer[id].kind != TokenKind::ident) return;
  Text text = buffer.text(id);
  if (text != "_") names.emplace_back(text);
}

// `struct NAME`, `const NAME`, `static mut NAME`, `unsafe trait NAME`, ...:
// the identifier after the first keyword that introduces a name.
TokenId declared_name(const TokenBuffer& buffer, const Vec<TokenId>& ids) {
  static constexpr Text introducers[] = {"const", "static", "struct", "enum",
                                         "union", "trait",  "type"};
  for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
    bool introduces = false;
    for (Text keyword : introducers) {
      introduces = introduces || is_plain_ident(buffer, ids[i], keyword);
    }
    if (!introduces) continue;
    std::size_t at = i + 1;
    // In `static mut COUNT: u32` the token after `static` is `mut`, so the name is one further on.
    if (is_plain_ident(buffer, ids[at], "mut") && at + 1 < ids.size()) ++at;
    return ids[at];
  }
  return no_token;
}

// The names a `use` tree binds: each leaf, its `as` name, or for `self` in
// braces the path before the braces; globs bind nothing nameable. Nested
// braces are walked with an explicit stack: their depth is the input's.
void use_leaves(TokenBuffer& buffer, TokenRange range, Vec<String>& names) {
  struct Level {
    Vec<TokenId> ids;
    TokenId parent = no_token;  // the segment before the braces
    std::size_t next = 0;
    TokenId last = no_token;  // the segment read last
  };
  // Ends one leaf. With no segment pending, as after a glob or a braced group, `add` drops the
  // `no_token`.
  auto flush = [&](Level& level) {
    if (is_plain_ident(buffer, level.last, "self")) {
      add(names, buffer, level.parent);
    } else if (!is_plain_ident(buffer, level.last, "super") &&
               !is_plain_ident(buffer, level.last, "crate") &&
               !is_plain_ident(buffer, level.last, "use")) {
      add(names, buffer, level.last);
    }
    level.last = no_token;
  };
  // For `use a::{self, b as c, d::*};` the group is entered with parent `a`. There `self` adds
  // `a`, `b as c` adds `c`, and the `*` clears `d`, so the names are `a` and `c`.
  Vec<Level> stack;
  stack.push_back(Level{ids_of(buffer, range)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.ids.size()) {
      flush(level);
      stack.pop_back();
      continue;
    }
    TokenId id = level.ids[level.next++];
    // The new name replaces the pending segment and is flushed at once, so the comma that follows
    // adds nothing more.
    if (is_plain_ident(buffer, id, "as") && level.next < level.ids.size()) {
      level.last = level.ids[level.next++];
      flush(level);
    } else if (buffer[id].kind == TokenKind::ident) {
      level.last = id;
    } else if (buffer[id].kind == TokenKind::group) {
      TokenId parent = level.last;
      // Cleared so that the path before the braces is not added as a leaf itself when this level
      // is next flushed.
      level.last = no_token;
      Level inner{ids_of(buffer, buffer.contents(id)), parent};
      stack.push_back(std::move(inner));  // `level` is stale from here
    } else if (is_punct_char(buffer, id, ',') ||
               is_punct_char(buffer, id, ';')) {
      flush(level);
    } else if (is_punct_char(buffer, id, '*')) {
      level.last = no_token;
    }
  }
}

void names_of(TokenBuffer& buffer, const Item& item, Vec<String>& names) {
  Vec<TokenId> ids = ids_of(buffer, item.after_attrs);
  switch (item.kind) {
    case ItemKind::module:
      add(names, buffer, item.mod->name);
      return;
    case ItemKind::use:
      if (has_marker(buffer, item)) {
        use_leaves(buffer, item.after_attrs, names);
      }
      return;
    case ItemKind::macro:
      // The tokens are `macro_rules`, `!` and the name; a macro item of another form adds nothing.
      if (ids.size() > 2 && is_plain_ident(buffer, ids[0], "macro_rules")) {
        add(names, buffer, ids[2]);
      }
      return;
    case ItemKind::extern_crate:
      // `extern crate NAME;` or `extern crate PATH as NAME;`
      if (ids.size() > 1) add(names, buffer, ids[ids.size() - 2]);
      return;
    case ItemKind::constant:
    case ItemKind::static_item:
    case ItemKind::structure:
    case ItemKind::enumeration:
    case ItemKind::union_item:
    case ItemKind::trait:
    case ItemKind::trait_alias:
    case ItemKind::type_alias:
      add(names, buffer, declared_name(buffer, ids));
      return;
    default:
      return;
  }
}

// Any `pub` but `pub(self)`.
bool visible_outside(TokenBuffer& buffer, const Item& item) {
  Cursor cursor(buffer, item.after_attrs, call_site_span);
  TokenRange vis = parse_visibility(cursor);
  if (vis.empty()) return false;
  // A lone `pub` is one token and a restricted one is `pub` plus a group, so `pub(crate)` goes on
  // to the check of the group's contents and still counts as visible.
  if (vis.size() != 2) return true;
  TokenId group = buffer.child(vis.begin + 1);
  if (buffer[group].kind != TokenKind::group) return true;
  TokenRange inside = buffer.contents(group);
  return !(inside.size() == 1 &&
           is_plain_ident(buffer, buffer.child(inside.begin), "self"));
}

// `names` must be in ascending order. The search finds the first name not less than `name`, so
// equality still has to be tested.
bool sorted_contains(const Vec<String>& names, Text name) {
  const String* end = names.end();
  const String* found = lower_bound_by(
      names.begin(), end, name, [](const String& a, Text b) { return a < b; });
  return found != end && *found == name;
}

}  // namespace

CopyNames CopyNames::of(TokenBuffer& buffer, const ModItem& module) {
  CopyNames set;
  for (const Item& item : module.items) {
    // Marks where this item's names begin, since a single `use` may add several or none.
    std::size_t before = set.names_.size();
    names_of(buffer, item, set.names_);
    if (set.names_.size() == before || !visible_outside(buffer, item)) {
      continue;
    }
    for (std::size_t i = before; i < set.names_.size(); ++i) {
      set.reachable_.push_back(set.names_[i]);
    }
  }
  // Sorting has to wait until every item is done, because `before` indexes the names in the order
  // they were added.
  for (Vec<String>* names : {&set.names_, &set.reachable_}) {
    sort_by(names->begin(), names->end(),
            [](const String& a, const String& b) { return a < b; });
  }
  return set;
}

bool CopyNames::contains(Text name) const {
  return sorted_contains(names_, name);
}

bool CopyNames::reachable(Text name) const {
  return sorted_contains(reachable_, name);
}

namespace {

Vec<String> generic_names_of(const TokenBuffer& buffer,
                             const Generics& generics) {
  Vec<String> names;
  for (const GenericParam& param : generics.params) {
    // Lifetimes can be left out because `scan` passes over any identifier that follows a `'`.
    if (param.kind == GenericParamKind::lifetime || param.name.empty()) {
      continue;
    }
    names.emplace_back(buffer.text(buffer.child(param.name.begin)));
  }
  return names;
}

}  // namespace

TokenId CopyNames::named_in(TokenBuffer& buffer, TokenRange range,
                            const Generics& generics) const {
  if (names_.empty()) return no_token;
  return scan(buffer, range, generic_names_of(buffer, generics));
}

TokenId CopyNames::named_in(TokenBuffer& buffer, const Signature& sig) const {
  if (names_.empty()) return no_token;
  Vec<String> generic_names = generic_names_of(buffer, sig.generics);
  TokenRange ranges[] = {sig.generics.range, sig.generics.where.predicates,
                         sig.ret_type};
  // The ranges are tried in this order and the parameter types last, so a match in the return type
  // is reported ahead of one in a parameter.
  for (TokenRange range : ranges) {
    if (TokenId found = scan(buffer, range, generic_names); found != no_token) {
      return found;
    }
  }
  for (const FnParam& param : sig.params) {
    if (TokenId found = scan(buffer, param.type, generic_names);
        found != no_token) {
      return found;
    }
  }
  return no_token;
}

// A path's first segment names an item of the module; a later segment, a
// lifetime, or an associated type bound inside angle brackets (`Item = X`,
// `Item: Copy`) does not. Groups are walked with an explicit stack: their
// depth is the input's.
TokenId CopyNames::scan(TokenBuffer& buffer, TokenRange range,
                        const Vec<String>& generic_names) const {
  // Angle brackets are plain punctuation rather than groups, so their depth is counted, starting
  // from zero inside each group.
  struct Level {
    Vec<TokenId> ids;
    std::size_t next = 0;
    std::uint32_t angle_depth = 0;
  };
  Vec<Level> stack;
  stack.push_back(Level{ids_of(buffer, range)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.ids.size()) {
      stack.pop_back();
      continue;
    }
    const Vec<TokenId>& ids = level.ids;
    std::size_t i = level.next++;
    TokenId id = ids[i];
    TokenId previous = i > 0 ? ids[i - 1] : no_token;
    if (buffer[id].kind == TokenKind::group) {
      Level inner{ids_of(buffer, buffer.contents(id))};
      stack.push_back(std::move(inner));  // `level` is stale from here
      continue;
    }
    if (is_punct_char(buffer, id, '<')) {
      ++level.angle_depth;
      continue;
    }
    if (is_punct_char(buffer, id, '>')) {
      // The `>` of `->` or `=>` closes nothing. In `<F: Fn(A) -> B, Item: C>` counting it would
      // drop the depth from 1 to 0, and `Item` would then be looked up as a name.
      bool arrow = previous != no_token && is_joint(buffer, previous) &&
                   (is_punct_char(buffer, previous, '-') ||
                    is_punct_char(buffer, previous, '='));
      if (!arrow && level.angle_depth > 0) --level.angle_depth;
      continue;
    }
    if (buffer[id].kind != TokenKind::ident) continue;
    if (is_punct_char(buffer, previous, '\'')) continue;
    // In `a::B` a joint `:` and a second `:` stand before `B`, so only `a` is looked up. In `T: B`
    // there is a single colon and `B` is looked up too.
    if (i >= 2 && is_punct_char(buffer, previous, ':') &&
        is_punct_char(buffer, ids[i - 2], ':') &&
        is_joint(buffer, ids[i - 2])) {
      // Only `self::NAME` at a path's start still names the module's item.
      bool after_self = i >= 3 && is_plain_ident(buffer, ids[i - 3], "self") &&
                        !(i >= 4 && is_punct_char(buffer, ids[i - 4], ':'));
      if (!after_self) continue;
    }
    TokenId next = i + 1 < ids.size() ? ids[i + 1] : no_token;
    if (is_punct_char(buffer, next, '=') && !is_joint(buffer, next)) continue;
    // Outside angle brackets the name before a colon is still looked up, as in the predicate `Foo:
    // Copy`. A joint colon starts `::`, so `Foo` in `Foo::Bar` is looked up at any depth.
    if (level.angle_depth > 0 && is_punct_char(buffer, next, ':') &&
        !is_joint(buffer, next)) {
      continue;
    }
    Text text = buffer.text(id);
    bool generic = false;
    for (const String& name : generic_names) {
      generic = generic || name == text;
    }
    if (!generic && contains(text)) return id;
  }
  return no_token;
}

}  // namespace lunvek
