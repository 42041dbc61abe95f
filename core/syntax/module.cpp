// Modules: `unsafe`? `mod` name, then `;` or a body of inner attributes and
// items. Nested modules are parsed and printed with explicit stacks, so a
// deep nesting costs heap, not native stack.
#include <utility>

#include "syntax/item_parts.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/print_group.h"
#include "syntax/visibility.h"
#include "tokens/string.h"
#include "tokens/vec.h"

namespace lunvek {
namespace {

// Past this many module bodies open at once the parse fails rather than
// build a tree the rewrites would have to walk just as deep. The module
// rewrite recurses natively, a few frames a level; 1000 levels take at most
// half of the 8 MiB a macro runs on (rustc's compiler thread, rust-analyzer's
// expansion threads) in every build, sanitizers at -O0 and -O1 included,
// and leave the rest to the host's own frames.
constexpr std::size_t max_module_depth = 1000;

bool is_module_with_body(const Item& item) {
  return item.kind == ItemKind::module && item.mod &&
         item.mod->body != no_token;
}

// The part of a module's body after its inner attributes.
Cursor items_cursor(TokenBuffer& buffer, const ModItem& mod) {
  TokenRange contents = buffer.contents(mod.body);
  return Cursor(buffer, {mod.inner_attr_range.end, contents.end},
                buffer[mod.body].close_span);
}

// Words that begin an item wherever they stand between a module's items,
// and seldom inside an item's tokens; `impl`, `unsafe`, `const`, `extern`
// and `async` may begin a type or a qualifier, `use` and `static` end one
// (`+ use<'a>`, `'static`), so they do not count.
bool begins_item(const TokenBuffer& buffer, TokenId id) {
  const Token& token = buffer[id];
  if (token.kind == TokenKind::punct) return buffer.text(id) == "#";
  if (token.kind != TokenKind::ident || token.raw) return false;
  Text word = buffer.text(id);
  for (Text starter :
       {"fn", "pub", "struct", "enum", "mod", "trait", "type", "macro_rules"}) {
    if (word == starter) return true;
  }
  return false;
}

bool ends_item(const TokenBuffer& buffer, TokenId id) {
  const Token& token = buffer[id];
  if (token.kind == TokenKind::group) {
    return token.delimiter() == Delimiter::brace;
  }
  return token.kind == TokenKind::punct && buffer.text(id) == ";";
}

// Where reading resumes after an item from `start` that does not parse: at
// the first token past where the parse stopped (and past `start`) that
// begins an item or follows the end of one.
std::uint32_t resume_position(const TokenBuffer& buffer, std::uint32_t start,
                              const Cursor& stopped) {
  std::uint32_t end = stopped.end_position();
  std::uint32_t position =
      stopped.position() > start + 1 ? stopped.position() : start + 1;
  if (position > end) return end;
  for (; position < end; ++position) {
    if (begins_item(buffer, buffer.child(position))) return position;
    if (ends_item(buffer, buffer.child(position - 1))) return position;
  }
  return end;
}

}  // namespace

Result<Item> parse_module_head(Cursor& cursor, ItemPrefix& prefix) {
  auto mod = Box<ModItem>::make();
  if (cursor.is_ident("unsafe")) mod->unsafe_token = cursor.next();
  Result<TokenId> mod_token = expect_keyword(cursor, "mod");
  if (!mod_token) return mod_token.take_error();
  mod->mod_token = *mod_token;
  Result<TokenId> name = expect_name(cursor);
  if (!name) return name.take_error();
  mod->name = *name;
  Lookahead lookahead(cursor);
  if (lookahead.punct(";")) {
    mod->semi = cursor.next();
  } else if (lookahead.group(Delimiter::brace)) {
    mod->body = cursor.next();
    Cursor inner = Cursor::inside(cursor.buffer(), mod->body);
    std::uint32_t start = inner.position();
    Result<Attributes> inner_attrs = parse_inner_attributes(inner);
    if (!inner_attrs) return inner_attrs.take_error();
    mod->inner_attrs = inner_attrs.take();
    mod->inner_attr_range = inner.since(start);
  } else {
    return lookahead.error();
  }
  mod->vis = prefix.vis;
  Item item = finish_item(ItemKind::module, prefix, cursor);
  item.mod = std::move(mod);
  return item;
}

Status parse_module_items(TokenBuffer& buffer, ModItem& root) {
  if (root.body == no_token) return nothing;
  struct Open {
    ModItem* mod;  // owned by its parent's item list (or the caller)
    Cursor items;
  };
  Vec<Open> open;
  open.push_back({&root, items_cursor(buffer, root)});
  while (!open.empty()) {
    Open& top = open.back();
    if (top.items.at_end()) {
      open.pop_back();
      continue;
    }
    std::uint32_t start = top.items.position();
    Result<Item> item = parse_item_in(top.items, ItemContext::module);
    if (!item) {
      std::uint32_t resume = resume_position(buffer, start, top.items);
      Item unread;
      unread.range = {start, resume};
      unread.after_attrs = unread.range;
      unread.unread = Box<ErrorValue>::make(item.take_error());
      top.mod->items.push_back(std::move(unread));
      top.items.seek(resume);
      continue;
    }
    ModItem* nested = is_module_with_body(*item) ? item->mod.get() : nullptr;
    top.mod->items.push_back(item.take());
    if (nested == nullptr) continue;
    if (open.size() >= max_module_depth) {
      return ErrorValue::at(buffer[nested->mod_token].span,
                            "modules nested more than " +
                                to_string(max_module_depth) +
                                " deep are not supported");
    }
    open.push_back({nested, items_cursor(buffer, *nested)});
  }
  return nothing;
}

Result<Item> parse_whole_module(Cursor cursor) {
  ItemPrefix prefix;
  if (Status error = parse_item_prefix(cursor, prefix)) {
    return std::move(*error);
  }
  Result<Item> item = parse_module_head(cursor, prefix);
  if (!item) return item;
  if (Status error = parse_module_items(cursor.buffer(), *item->mod)) {
    return std::move(*error);
  }
  if (Status error = expect_end(cursor)) return std::move(*error);
  return item;
}

namespace {

// Everything of a module after its outer attributes and before its `;` or
// body.
void print_module_head(const TokenBuffer& buffer, const ModItem& mod,
                       TokenStream& out) {
  append(out, buffer, mod.vis);
  for (TokenId token : {mod.unsafe_token, mod.mod_token, mod.name}) {
    if (token != no_token) out.push_back(token);
  }
}

}  // namespace

void print_module_with_contents(TokenBuffer& buffer, const Item& module,
                                const TokenStream& contents, TokenStream& out) {
  const ModItem& mod = *module.mod;
  print_attributes(buffer, module.attrs, out);
  print_module_head(buffer, mod, out);
  out.push_back(body_group(buffer, mod.body, contents));
}

void print_module(TokenBuffer& buffer, const ModItem& mod, TokenStream& out) {
  print_module_head(buffer, mod, out);
  if (mod.body == no_token) {
    if (mod.semi != no_token) out.push_back(mod.semi);
    return;
  }
  // A body is finished only once every module inside it is, so each open
  // body keeps its printed contents until its last item is done.
  struct Open {
    const ModItem* mod;
    std::size_t next_item;
    TokenStream contents;
  };
  Vec<Open> open;
  open.push_back({&mod, 0, {}});
  print_attributes(buffer, mod.inner_attrs, open.back().contents);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next_item == top.mod->items.size()) {
      TokenId body = body_group(buffer, top.mod->body, top.contents);
      open.pop_back();
      (open.empty() ? out : open.back().contents).push_back(body);
      continue;
    }
    const Item& item = top.mod->items[top.next_item++];
    if (!is_module_with_body(item)) {
      print_item(buffer, item, top.contents);
      continue;
    }
    print_attributes(buffer, item.attrs, top.contents);
    print_module_head(buffer, *item.mod, top.contents);
    open.push_back({item.mod.get(), 0, {}});
    print_attributes(buffer, item.mod->inner_attrs, open.back().contents);
  }
}

}  // namespace lunvek
