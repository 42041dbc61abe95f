// Which attribute paths name the lunvek macros. The compiler resolves an
// attribute's path in the module or block where the item stands, through the
// `use` declarations, `extern crate` items and modules of the file, with
// `lunvek` in the extern prelude; the scopes here follow the same rules for
// what one file shows. A crate renamed in Cargo.toml, names brought in by
// `#[path]` or `mod m;` files, and other macros' output are not seen.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "entry/entry_points.h"
#include "syntax/items.h"

namespace lunvek {

class Scope;

// One resolution's count of lookups, which bounds the work that chains of
// globs importing each other can make.
struct Walk {
  int steps = 0;
};

// `other`: bound to something that is not lunvek's (another crate's item),
// which hides the same name further out.
enum class NameKind : std::uint8_t { none, macro, crate, module, other };

struct Resolved {
  NameKind kind = NameKind::none;
  MacroId macro = MacroId::unsafe_target_feature;
  const Scope* module = nullptr;
};

// One leaf of a `use` tree: `use a::b as c;` binds `c` to the path `a::b`;
// a glob imports every visible name of the module its path names.
struct Import {
  std::vector<std::string> path;
  bool leading_colons = false;
  bool glob = false;
  bool visible_outside = false;    // `pub` in any form
  std::string name;                // empty for `as _` and globs
  mutable bool resolving = false;  // breaks `use x as x;` and cycles
};

// A module (the file, an inline `mod`) or a block: the names declared
// directly in it.
class Scope {
 public:
  Scope(const Scope* enclosing, bool is_module);

  // Resolves an attribute's path from here: one of the macros, something
  // else that a declaration binds (`other`), or nothing.
  [[nodiscard]] Resolved resolve_attribute(const TokenBuffer& buffer,
                                           const Path& path) const;

  [[nodiscard]] bool is_module() const { return is_module_; }

 private:
  friend class ScopeTree;

  [[nodiscard]] const Scope& module() const;
  [[nodiscard]] const Scope* parent_module() const;
  [[nodiscard]] const Scope& root() const;
  [[nodiscard]] bool inside(const Scope& module) const;
  // A name seen from this scope: its own declarations, then the enclosing
  // blocks up to the module, then the preludes.
  [[nodiscard]] Resolved lookup(const std::string& name, bool want_macro,
                                int depth, Walk& walk) const;
  // A name declared in this scope (never its enclosing ones), as seen
  // from `from`.
  [[nodiscard]] Resolved lookup_here(const std::string& name, bool want_macro,
                                     const Scope& from, int depth,
                                     Walk& walk) const;
  [[nodiscard]] Resolved resolve_segments(const std::vector<std::string>& path,
                                          bool leading_colons, bool want_macro,
                                          int depth, Walk& walk) const;

  const Scope* enclosing_;
  bool is_module_;
  std::vector<Import> imports_;
  std::vector<std::pair<std::string, const Scope*>> modules_;
  // `extern crate lunvek as name;` (name `lunvek` without `as`).
  std::vector<std::string> crate_names_;
  bool macro_use_ = false;  // `#[macro_use] extern crate lunvek;`
};

// Owns every scope of one file, so scopes can point at each other.
class ScopeTree {
 public:
  ScopeTree() = default;
  ScopeTree(const ScopeTree&) = delete;
  ScopeTree& operator=(const ScopeTree&) = delete;

  // A new scope whose declarations are read from `contents`, the tokens of
  // a file, a module body or a block. Named modules directly in it get
  // their scopes now, so paths through them resolve; the expander finds
  // them again by their body group.
  Scope& open(TokenBuffer& buffer, TokenRange contents, const Scope* enclosing,
              bool is_module);
  // The scope already opened for the body `group` of a module, if any.
  Scope* module_for(TokenId group);

 private:
  void read_declarations(TokenBuffer& buffer, TokenRange contents, Scope& scope,
                         int depth);

  std::deque<Scope> scopes_;
  std::unordered_map<TokenId, Scope*> module_bodies_;
};

}  // namespace lunvek
