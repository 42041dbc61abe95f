#include "specialize/dispatch_uses.h"

#include "syntax/print.h"
#include "syntax/visibility.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

enum class Reach : std::uint8_t { shared, copy, unreachable };

// Where a tree read from the module (after its `self ::`, or in an
// edition's path relative to the module) leads: to an item each copy
// defines, reachable or not, or to one the dispatcher shares.
Reach reach_of(TokenBuffer& buffer, Slice<const TokenId> tree,
               const CopyNames& names) {
  if (tree.empty() || buffer[tree[0]].kind != TokenKind::ident ||
      buffer[tree[0]].raw) {
    return Reach::shared;
  }
  Text first = buffer.text(tree[0]);
  if (!names.contains(first)) return Reach::shared;
  return names.reachable(first) ? Reach::copy : Reach::unreachable;
}

bool starts_with_path_separator(const TokenBuffer& buffer,
                                Slice<const TokenId> tokens, std::size_t at) {
  return at + 1 < tokens.size() && is_punct_char(buffer, tokens[at], ':') &&
         buffer[tokens[at]].spacing() == Spacing::joint &&
         is_punct_char(buffer, tokens[at + 1], ':');
}

// The subtrees of a use tree read from the module: `self :: {a, b}` and
// `{a, b}` give `a` and `b`, `self :: a` gives `a`; nothing for a tree
// read from elsewhere (`crate ::`, `super ::`, `:: x`, `$crate`).
bool module_subtrees(TokenBuffer& buffer, Slice<const TokenId> tree,
                     Vec<TokenStream>& subtrees) {
  if (tree.empty()) return false;
  std::size_t at = 0;
  TokenId first = tree[0];
  if (is_plain_ident(buffer, first, "self") &&
      starts_with_path_separator(buffer, tree, 1)) {
    at = 3;
  } else if (buffer[first].kind == TokenKind::ident) {
    if (is_plain_ident(buffer, first, "crate") ||
        is_plain_ident(buffer, first, "super") ||
        is_plain_ident(buffer, first, "$crate")) {
      return false;
    }
  } else if (tree.size() != 1 || buffer[first].kind != TokenKind::group) {
    return false;
  }
  if (at + 1 == tree.size() && buffer[tree[at]].kind == TokenKind::group &&
      buffer[tree[at]].delimiter() == Delimiter::brace) {
    TokenRange inside = buffer.contents(tree[at]);
    Vec<TokenId> ids(buffer.ids(inside).begin(), buffer.ids(inside).end());
    TokenStream subtree;
    for (TokenId id : ids) {
      if (is_punct_char(buffer, id, ',')) {
        if (!subtree.empty()) subtrees.push_back(std::move(subtree));
        subtree = {};
        continue;
      }
      subtree.push_back(id);
    }
    if (!subtree.empty()) subtrees.push_back(std::move(subtree));
    return true;
  }
  TokenStream rest;
  for (std::size_t i = at; i < tree.size(); ++i) rest.push_back(tree[i]);
  subtrees.push_back(std::move(rest));
  return true;
}

// When a use may reach `entry`'s copy: the copy exists (its predicate) and
// the build enables its features, so that whatever code the use reaches
// runs on every CPU the build runs on, as code outside the dispatcher must.
// Nothing for a copy with neither, the fallback.
void reach_condition(TokenBuffer& buffer, const DispatchEntry& entry,
                     TokenStream& condition) {
  auto comma = [&] {
    if (!condition.empty()) {
      condition.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
  };
  if (entry.condition != nullptr) {
    TokenStream predicate;
    append(predicate, buffer, *entry.condition);
    quote(buffer, condition, "all($predicate)", {{"predicate", predicate}});
  }
  SpanId span = buffer[entry.lit].span;
  for (const String& feature : entry.features) {
    comma();
    quote(buffer, condition, "target_feature = $feature",
          {{"feature", make_string_literal(buffer, feature.view(), span)}});
  }
}

// `#[cfg(..)]` for the use of `entry`'s copy, which holds when that copy
// may be reached and no earlier one may; nothing for an entry that may
// always be reached and has none before it. `earlier` collects the
// conditions of the entries before.
void copy_cfg(TokenBuffer& buffer, const DispatchEntry& entry,
              TokenStream& earlier, TokenStream& cfg) {
  TokenStream condition;
  reach_condition(buffer, entry, condition);
  if (earlier.empty() && condition.empty()) return;
  TokenStream holds;
  if (!condition.empty()) {
    quote(buffer, holds, "all(all($condition), not(any($earlier)))",
          {{"condition", condition}, {"earlier", earlier}});
  } else {
    quote(buffer, holds, "not(any($earlier))", {{"earlier", earlier}});
  }
  quote(buffer, cfg, "#[cfg($holds)]", {{"holds", holds}});
  if (!condition.empty()) {
    if (!earlier.empty()) {
      earlier.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    quote(buffer, earlier, "all($condition)", {{"condition", condition}});
  }
}

}  // namespace

void emit_dispatcher_use(TokenBuffer& buffer, const Item& use,
                         const CopyNames& names,
                         const Vec<DispatchEntry>& entries, TokenStream& out) {
  Cursor cursor(buffer, use.after_attrs, call_site_span);
  TokenRange vis = parse_visibility(cursor);
  Vec<TokenId> tree;
  if (cursor.is_ident("use")) {
    cursor.advance();
    while (cursor.remaining() > 1) tree.push_back(cursor.next());
  }
  Vec<TokenStream> subtrees;
  bool from_module = !tree.empty() && module_subtrees(buffer, tree, subtrees);
  bool redirected = false;
  for (const TokenStream& subtree : subtrees) {
    redirected =
        redirected || reach_of(buffer, subtree, names) != Reach::shared;
  }
  TokenStream attrs;
  print_attributes(buffer, use.attrs, attrs);
  if (!from_module || !redirected) {
    // The signatures may need them; the dispatcher may not.
    quote(buffer, out, "#[allow(unused_imports)]");
    print_item(buffer, use, out);
    return;
  }
  TokenStream shared_vis;
  append(shared_vis, buffer, vis);
  TokenStream copy_vis(shared_vis);
  if (vis.size() == 1 &&
      is_plain_ident(buffer, buffer.child(vis.begin), "pub")) {
    copy_vis.clear();
    quote(buffer, copy_vis, "pub(crate)");
  }
  for (const TokenStream& subtree : subtrees) {
    Reach reach = reach_of(buffer, subtree, names);
    if (reach == Reach::unreachable) continue;
    if (reach == Reach::shared) {
      quote(buffer, out,
            "#[allow(unused_imports)] $attrs $vis use self::$subtree;",
            {{"attrs", attrs}, {"vis", shared_vis}, {"subtree", subtree}});
      continue;
    }
    TokenStream earlier;
    for (const DispatchEntry& entry : entries) {
      TokenStream cfg;
      copy_cfg(buffer, entry, earlier, cfg);
      quote(buffer, out,
            "#[allow(unused_imports)] $cfg $attrs $vis"
            " use super::$copy::$subtree;",
            {{"cfg", cfg},
             {"attrs", attrs},
             {"vis", copy_vis},
             {"copy", entry.copy_name},
             {"subtree", subtree}});
      // One that may always be reached ends the chain.
      if (entry.condition == nullptr && entry.features.empty()) break;
    }
  }
}

}  // namespace lunvek
