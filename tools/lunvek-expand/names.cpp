/*
 * Decides which macro, if any, an attribute path names, from the imports, modules and crate
 * declarations around it. ScopeTree reads the declarations of a file or block into Scope objects
 * linked to their enclosing scope, and this must be done before a path is resolved there.
 * Resolution then alternates between walking a path's segments and looking up single names, since
 * an import found by name leads to another path. A depth count, a step count shared by the whole
 * walk and a flag on each import being followed keep cyclic or branching imports from running on.
 */
#include "names.h"

#include <optional>
#include <string>
#include <vector>

#include "tokens/cursor.h"

namespace lunvek {
namespace {

// Deeper chains of imports than this are taken for cycles, and a name that
// takes more lookups than max_steps to find is taken for unbound.
constexpr int max_depth = 32;
// The depth limit alone does not bound the work: with two globs in each of twenty chained modules,
// one missing name could take about a million lookups.
constexpr int max_steps = 10000;
// Bounds the recursion of read_declarations. A module body past it gets no entry in
// module_bodies_, so module_for returns null and the expander opens a scope for it when it gets
// there.
constexpr int max_module_depth = 256;

const char* const crate_name = "lunvek";

std::optional<MacroId> macro_named(const std::string& name) {
  if (name == "unsafe_target_feature") return MacroId::unsafe_target_feature;
  if (name == "unsafe_target_feature_specialize") {
    return MacroId::unsafe_target_feature_specialize;
  }
  return std::nullopt;
}

Resolved macro_result(MacroId macro) {
  return {.kind = NameKind::macro, .macro = macro};
}
Resolved crate_result() { return {.kind = NameKind::crate}; }
Resolved module_result(const Scope* module) {
  return {.kind = NameKind::module, .module = module};
}
Resolved other_result() { return {.kind = NameKind::other}; }

// Whether a binding may end the search. Macros and modules are separate namespaces, so one of the
// wrong sort is passed over, while a name from another crate might be either and is accepted for
// both.
bool fits(const Resolved& found, bool want_macro) {
  if (found.kind == NameKind::other) return true;
  if (want_macro) return found.kind == NameKind::macro;
  return found.kind == NameKind::crate || found.kind == NameKind::module;
}

// The text carries no `r#`, so a raw identifier and its plain form compare equal in lookups.
std::string ident_text(const TokenBuffer& buffer, TokenId id) {
  return std::string(buffer.text(id));
}

bool is_underscore(const Cursor& cursor) {
  return cursor.is_ident("_") || cursor.is_punct("_");
}

// Where a use tree's path starts: `::a` names the crate `a`, and `a` what
// the scope can see.
enum class PathStart : bool { in_scope, leading_colons };

// One use tree at the cursor, up to the `,` or `;` after it; each leaf goes
// to `out` with the path that leads to it.
void read_use_tree(Cursor& cursor, std::vector<std::string> prefix,
                   PathStart start, bool visible, std::vector<Import>& out,
                   int depth) {
  // Nothing is consumed here; the loop over the enclosing braces skips on to the next comma.
  if (depth > max_depth) return;
  if (cursor.is_punct("::")) {
    // Only a `::` at the very start of a path selects a crate name. It is two punct tokens, hence
    // the advance by 2.
    if (prefix.empty()) start = PathStart::leading_colons;
    cursor.advance(2);
  }
  bool leading_colons = start == PathStart::leading_colons;
  while (!cursor.at_end()) {
    if (cursor.is_punct("*")) {
      cursor.advance();
      out.push_back({prefix, leading_colons, true, visible, {}});
      return;
    }
    if (cursor.is_group(Delimiter::brace)) {
      Cursor inside = Cursor::inside(cursor.buffer(), cursor.next());
      while (!inside.at_end()) {
        // Each branch gets its own copy of the prefix: `a::{b, c::d}` yields `a::b` under the name
        // `b` and `a::c::d` under `d`.
        read_use_tree(inside, prefix, start, visible, out, depth + 1);
        while (!inside.at_end() && !inside.eat_punct(",")) inside.advance();
      }
      return;
    }
    if (!cursor.is_any_ident()) return;
    std::string segment = ident_text(cursor.buffer(), cursor.next());
    if (cursor.is_punct("::")) {
      cursor.advance(2);
      prefix.push_back(std::move(segment));
      continue;
    }
    // `{self}` names the module its prefix leads to.
    std::string name = segment;
    // For `a::{self}` the path stays `a` and the name is `a`; a lone `self` has no prefix and
    // becomes the path itself.
    if (segment == "self" && !prefix.empty()) {
      name = prefix.back();
    } else {
      prefix.push_back(std::move(segment));
    }
    if (cursor.eat_ident("as")) {
      // `as _` binds no usable name, so the leaf is kept with an empty one that no identifier
      // matches.
      name = is_underscore(cursor) || !cursor.is_any_ident()
                 ? std::string()
                 : ident_text(cursor.buffer(), cursor.peek());
      cursor.advance();
    }
    out.push_back(
        {std::move(prefix), leading_colons, false, visible, std::move(name)});
    return;
  }
}

// Whether the attribute group (the `[...]` after `#`) is `macro_use`.
bool is_macro_use(TokenBuffer& buffer, TokenId bracket) {
  // Only the first token is checked, so `macro_use(...)` with a list counts too.
  Cursor inside = Cursor::inside(buffer, bracket);
  return inside.is_ident("macro_use");
}

}  // namespace

Scope::Scope(const Scope* enclosing, bool is_module)
    : enclosing_(enclosing), is_module_(is_module) {}

// The nearest module at or around this scope, passing over blocks; `self` paths and privacy are
// both judged from it.
const Scope& Scope::module() const {
  const Scope* scope = this;
  while (!scope->is_module_ && scope->enclosing_ != nullptr) {
    scope = scope->enclosing_;
  }
  return *scope;
}

// Null at the root, which makes a `super` there resolve to nothing. For a module declared in a
// block, the parent is the module around that block.
const Scope* Scope::parent_module() const {
  const Scope& own = module();
  return own.enclosing_ == nullptr ? nullptr : &own.enclosing_->module();
}

const Scope& Scope::root() const {
  const Scope* scope = this;
  while (scope->enclosing_ != nullptr) scope = scope->enclosing_;
  return *scope;
}

// The privacy test: a private import can be used from its own module and from whatever is nested
// in it.
bool Scope::inside(const Scope& module) const {
  for (const Scope* scope = this; scope != nullptr; scope = scope->enclosing_) {
    if (scope == &module) return true;
  }
  return false;
}

Resolved Scope::resolve_attribute(const TokenBuffer& buffer,
                                  const Path& path) const {
  if (path.has_generic_args || path.segments.empty()) return {};
  std::vector<std::string> segments;
  for (TokenId id : path.segments) segments.push_back(ident_text(buffer, id));
  // A new Walk for each path, so one costly attribute does not use up the steps of the next.
  Walk walk;
  Resolved found =
      resolve_segments(segments, path.leading_colons, true, 0, walk);
  bool known = found.kind == NameKind::macro || found.kind == NameKind::other;
  return known ? found : Resolved{};
}

Resolved Scope::lookup(const std::string& name, bool want_macro, int depth,
                       Walk& walk) const {
  // Climbs from block to block and stops after the first module, because a module does not see the
  // names of the scopes around it.
  for (const Scope* scope = this; scope != nullptr;
       scope = scope->is_module_ ? nullptr : scope->enclosing_) {
    Resolved found = scope->lookup_here(name, want_macro, *this, depth, walk);
    if (found.kind != NameKind::none) return found;
  }
  if (want_macro) {
    std::optional<MacroId> macro = macro_named(name);
    // Tried after the scopes, so a declared name shadows it. A `#[macro_use]` on the root's
    // `extern crate` makes the macros visible in every module.
    if (macro && root().macro_use_) return macro_result(*macro);
    return {};
  }
  // The crate can be named in a path without an `extern crate` declaration.
  if (name == crate_name) return crate_result();
  return {};
}

Resolved Scope::lookup_here(const std::string& name, bool want_macro,
                            const Scope& from, int depth, Walk& walk) const {
  // Running out of depth or steps looks the same as finding nothing, so the caller goes on to its
  // next candidate.
  if (depth > max_depth || ++walk.steps > max_steps) return {};
  bool private_ok = from.inside(module());
  for (const Import& import : imports_) {
    // Skipping an import already being followed ends cycles: for `use self::a as b; use self::b as
    // a;`, looking up `b` leads to `a` and then back to `b`, which is passed over. The flag is
    // cleared before each return that follows, or later lookups would miss the import.
    if (import.glob || import.resolving || import.name != name) continue;
    if (!import.visible_outside && !private_ok) continue;
    import.resolving = true;
    Resolved found = resolve_segments(import.path, import.leading_colons,
                                      want_macro, depth + 1, walk);
    import.resolving = false;
    // An import that leads nowhere or to the wrong namespace does not end the search, since
    // another may bind the same name in the wanted one.
    if (found.kind != NameKind::none && fits(found, want_macro)) return found;
  }
  if (!want_macro) {
    for (const auto& [module_name, module] : modules_) {
      if (module_name == name) return module_result(module);
    }
    for (const std::string& crate : crate_names_) {
      if (crate == name) return crate_result();
    }
  }
  // Globs come last because named imports and declared modules shadow what they bring in.
  for (const Import& import : imports_) {
    if (!import.glob || import.resolving) continue;
    if (!import.visible_outside && !private_ok) continue;
    import.resolving = true;
    Resolved target = resolve_segments(import.path, import.leading_colons,
                                       false, depth + 1, walk);
    Resolved found;
    if (target.kind == NameKind::crate && want_macro) {
      if (std::optional<MacroId> macro = macro_named(name)) {
        found = macro_result(*macro);
      }
    } else if (target.kind == NameKind::module) {
      // Privacy is judged from the scope holding the glob, not from where the lookup began: a glob
      // passes on only what its own scope may see.
      found =
          target.module->lookup_here(name, want_macro, *this, depth + 1, walk);
    }
    import.resolving = false;
    // A glob of another crate is not known to hold these names.
    if (found.kind != NameKind::none && found.kind != NameKind::other &&
        fits(found, want_macro)) {
      return found;
    }
  }
  return {};
}

Resolved Scope::resolve_segments(const std::vector<std::string>& path,
                                 bool leading_colons, bool want_macro,
                                 int depth, Walk& walk) const {
  // A glob with no path before its `*` arrives here empty.
  if (path.empty() || depth > max_depth) return {};
  Resolved current;
  std::size_t next = 1;
  const std::string& first = path.front();
  if (leading_colons) {
    current = first == crate_name ? crate_result() : other_result();
  } else if (first == "crate") {
    current = module_result(&root());
  } else if (first == "self") {
    current = module_result(&module());
  } else if (first == "super") {
    const Scope* parent = parent_module();
    if (parent == nullptr) return {};
    current = module_result(parent);
  } else if (path.size() == 1) {
    // A single segment is looked up directly in the wanted namespace. The first of several must be
    // a crate or module, so the branch below asks for that instead.
    return lookup(first, want_macro, depth + 1, walk);
  } else {
    current = lookup(first, false, depth + 1, walk);
    // Any other first segment names another crate.
    if (current.kind == NameKind::none) current = other_result();
  }
  for (; next < path.size(); ++next) {
    bool last = next + 1 == path.size();
    const std::string& segment = path[next];
    if (current.kind == NameKind::crate) {
      // The crate is known only by its macros, which must end the path:
      // `lunvek::unsafe_target_feature` resolves, while a further segment after the macro gives
      // none.
      std::optional<MacroId> macro = macro_named(segment);
      if (!last || !want_macro || !macro) return {};
      current = macro_result(*macro);
    } else if (current.kind == NameKind::module) {
      if (segment == "super") {
        const Scope* parent = current.module->parent_module();
        if (parent == nullptr) return {};
        current = module_result(parent);
      } else {
        // Uses lookup_here, not lookup, because a qualified name must be in that very module and
        // not in a scope around it. Only the last segment can be a macro.
        current = current.module->lookup_here(segment, last && want_macro,
                                              *this, depth + 1, walk);
      }
    } else {
      return current;  // none, or another crate's name
    }
  }
  // A path such as `self` or `crate` ends on a module, which cannot serve as an attribute.
  if (want_macro && current.kind != NameKind::macro &&
      current.kind != NameKind::other) {
    return {};
  }
  return current;
}

Scope& ScopeTree::open(TokenBuffer& buffer, TokenRange contents,
                       const Scope* enclosing, bool is_module) {
  // Enclosing links, modules_ and module_bodies_ hold scopes by address, so scopes_ must not move
  // its elements as it grows.
  Scope& scope = scopes_.emplace_back(enclosing, is_module);
  read_declarations(buffer, contents, scope, 0);
  return scope;
}

Scope* ScopeTree::module_for(TokenId group) {
  auto found = module_bodies_.find(group);
  return found == module_bodies_.end() ? nullptr : found->second;
}

void ScopeTree::read_declarations(TokenBuffer& buffer, TokenRange contents,
                                  Scope& scope, int depth) {
  // One flat pass: apart from module bodies, a group is stepped over as a single token. Imports
  // inside a function body therefore belong to the scope opened for that block, not to this one.
  Cursor cursor(buffer, contents, call_site_span);
  bool visible = false;
  bool macro_use = false;
  while (!cursor.at_end()) {
    if (cursor.is_punct("#") && cursor.is_group(Delimiter::bracket, 1)) {
      macro_use = macro_use || is_macro_use(buffer, cursor.peek(1));
      cursor.advance(2);
      continue;
    }
    if (cursor.is_ident("pub")) {
      visible = true;
      cursor.advance();
      // Restricted forms such as `pub(crate)` mark the import visible just as plain `pub` does.
      if (cursor.is_group(Delimiter::parenthesis)) cursor.advance();
      continue;
    }
    // `use<'a>` is a precise-capturing bound, not an import.
    if (cursor.is_ident("use") && !cursor.is_punct("<", 1)) {
      cursor.advance();
      read_use_tree(cursor, {}, PathStart::in_scope, visible, scope.imports_,
                    0);
    } else if (cursor.is_ident("extern") && cursor.is_ident("crate", 1) &&
               cursor.is_ident(crate_name, 2)) {
      cursor.advance(3);
      std::string name = crate_name;
      if (cursor.eat_ident("as") && cursor.is_any_ident()) {
        name = ident_text(buffer, cursor.next());
      }
      scope.crate_names_.push_back(name);
      // The attribute takes effect only on a declaration in the root scope, where lookup reads the
      // flag.
      if (macro_use && scope.enclosing_ == nullptr) scope.macro_use_ = true;
    } else if (cursor.is_ident("mod") && cursor.is_any_ident(1) &&
               cursor.is_group(Delimiter::brace, 2)) {
      std::string name = ident_text(buffer, cursor.peek(1));
      TokenId body = cursor.peek(2);
      // Modules nested deeper than the expander walks stay unread.
      if (depth < max_module_depth) {
        Scope& child = scopes_.emplace_back(&scope, true);
        read_declarations(buffer, buffer.contents(body), child, depth + 1);
        scope.modules_.emplace_back(std::move(name), &child);
        // Keyed by the body's token id, the same id the expander meets later, so it reuses this
        // scope instead of reading the declarations twice.
        module_bodies_[body] = &child;
      }
      cursor.advance(3);
    } else {
      cursor.advance();
    }
    // Both flags last only until the next token that is not an attribute or `pub`: in `pub fn f()
    // {} use a::b;` the `fn` clears visible, and the import stays private.
    visible = false;
    macro_use = false;
  }
}

}  // namespace lunvek
