#include "expander.h"

#include "entry/entry_points.h"
#include "syntax/parse.h"
#include "syntax/path_match.h"
#include "syntax/print.h"
#include "tokens/quote.h"
#include "tokens/string_value.h"

namespace lunvek {
namespace {

// How often an expansion may produce another attribute call before we
// assume it never ends.
constexpr int max_rounds = 128;

struct Found {
  std::size_t index = 0;
  MacroId macro = MacroId::unsafe_target_feature;
};

bool names_macro(const TokenBuffer& buffer, const Path& path,
                 const char* name) {
  std::string lunvek_path = std::string("lunvek::") + name;
  return is_path_eq(buffer, path, name) ||
         is_path_eq(buffer, path, lunvek_path);
}

std::optional<Found> find_attribute(const TokenBuffer& buffer,
                                    const Attributes& attrs) {
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    if (attrs[i].style != AttrStyle::outer) continue;
    if (names_macro(buffer, attrs[i].path, "unsafe_target_feature")) {
      return Found{i, MacroId::unsafe_target_feature};
    }
    if (names_macro(buffer, attrs[i].path,
                    "unsafe_target_feature_specialize")) {
      return Found{i, MacroId::unsafe_target_feature_specialize};
    }
  }
  return std::nullopt;
}

class Expander {
 public:
  Expander(TokenBuffer& buffer, SourceMap& map) : buffer_(buffer), map_(map) {}

  // Items (after any inner attributes) of a file or a module body.
  void expand_items(TokenRange range, SpanId scope_end, int round,
                    TokenStream& out);

  std::vector<ExpandDiagnostic> diagnostics;

 private:
  void expand_item(Item& item, int round, TokenStream& out);
  void call_macro(const Attribute& attr, MacroId macro,
                  const TokenStream& item_tokens, int round, TokenStream& out);
  void expand_raw_item(Item& item, int round, TokenStream& out);
  void expand_module(Item& module, int round, TokenStream& out);
  void remap_call_site(std::size_t first_new, SpanId call_site);
  void report(SpanId span, std::string message, std::string help = {});

  TokenBuffer& buffer_;
  SourceMap& map_;
};

void Expander::report(SpanId span, std::string message, std::string help) {
  diagnostics.push_back(
      {std::move(message), map_.begin(span), map_.end(span), std::move(help)});
}

void Expander::expand_items(TokenRange range, SpanId scope_end, int round,
                            TokenStream& out) {
  Cursor cursor(buffer_, range, scope_end);
  std::uint32_t start = cursor.position();
  Result<Attributes> inner = parse_inner_attributes(cursor);
  if (!inner) {
    report(inner.error().start, inner.error().message);
    append(out, buffer_, range);
    return;
  }
  append(out, buffer_, cursor.since(start));
  while (!cursor.at_end()) {
    std::uint32_t item_start = cursor.position();
    Result<Item> item = parse_item(cursor);
    if (!item) {
      report(item.error().start, item.error().message);
      append(out, buffer_, {item_start, range.end});
      return;
    }
    expand_item(*item, round, out);
  }
}

void Expander::expand_item(Item& item, int round, TokenStream& out) {
  if (item.kind == ItemKind::raw) {
    expand_raw_item(item, round, out);
  } else if (std::optional<Found> found = find_attribute(buffer_, item.attrs)) {
    Attribute attr = item.attrs[found->index];
    // The item without this attribute, as the compiler hands it over.
    item.attrs.erase(item.attrs.begin() +
                     static_cast<std::ptrdiff_t>(found->index));
    TokenStream item_tokens;
    print_item(buffer_, item, item_tokens);
    call_macro(attr, found->macro, item_tokens, round, out);
  } else if (item.kind == ItemKind::module) {
    expand_module(item, round, out);
  } else {
    print_item(buffer_, item, out);
  }
}

// A raw item keeps no attribute list, but the compiler still calls the
// macro for it, so its leading attributes are read from its tokens.
void Expander::expand_raw_item(Item& item, int round, TokenStream& out) {
  Cursor cursor(buffer_, item.range, call_site_span);
  Result<Attributes> attrs = parse_outer_attributes(cursor);
  std::optional<Found> found;
  if (attrs) found = find_attribute(buffer_, *attrs);
  if (!found) {
    print_item(buffer_, item, out);
    return;
  }
  TokenStream item_tokens;
  for (std::size_t i = 0; i < attrs->size(); ++i) {
    if (i != found->index) append(item_tokens, buffer_, (*attrs)[i].range);
  }
  append(item_tokens, buffer_, cursor.rest());
  call_macro((*attrs)[found->index], found->macro, item_tokens, round, out);
}

void Expander::expand_module(Item& module, int round, TokenStream& out) {
  const ModItem& mod = *module.mod;
  if (mod.body == no_token) {
    print_item(buffer_, module, out);
    return;
  }
  TokenStream contents;
  expand_items(buffer_.contents(mod.body), buffer_[mod.body].close_span, round,
               contents);
  print_module_with_contents(buffer_, module, contents, out);
}

void Expander::remap_call_site(std::size_t first_new, SpanId call_site) {
  for (std::size_t id = first_new; id < buffer_.token_count(); ++id) {
    Token& token = buffer_.edit(static_cast<TokenId>(id));
    if (token.span == call_site_span) token.span = call_site;
    if (token.open_span == call_site_span) token.open_span = call_site;
    if (token.close_span == call_site_span) token.close_span = call_site;
  }
}

void Expander::call_macro(const Attribute& attr, MacroId macro,
                          const TokenStream& item_tokens, int round,
                          TokenStream& out) {
  SpanId call_site = map_.add(map_.begin(buffer_[attr.pound].span),
                              map_.end(buffer_[attr.bracket].span));
  if (round >= max_rounds) {
    report(call_site, "recursion limit reached while expanding attributes");
    return;
  }
  TokenRange item_range = buffer_.add_list(item_tokens);
  TokenRange args{0, 0};
  if (attr.form == AttrForm::list) args = buffer_.contents(attr.list_group);

  std::size_t first_new = buffer_.token_count();
  MacroResult result = run_macro(macro, buffer_, args, item_range);
  if (!result.ok) {
    report(call_site, "custom attribute panicked",
           "message: " + result.message);
    return;
  }
  remap_call_site(first_new, call_site);
  TokenRange produced = buffer_.add_list(result.output);
  expand_items(produced, call_site, round + 1, out);
}

bool is_colon_colon(const Cursor& cursor, std::uint32_t at) {
  return cursor.is_punct("::", at);
}

}  // namespace

Expansion expand_source(TokenBuffer& buffer, SourceMap& map,
                        TokenRange tokens) {
  Expander expander(buffer, map);
  Expansion expansion;
  expander.expand_items(tokens, call_site_span, 0, expansion.output);
  expansion.diagnostics = std::move(expander.diagnostics);
  collect_compile_errors(buffer, map, expansion.output, expansion.diagnostics);
  return expansion;
}

void collect_compile_errors(TokenBuffer& buffer, const SourceMap& map,
                            const TokenStream& stream,
                            std::vector<ExpandDiagnostic>& out) {
  // Depth first, in source order, without recursion.
  std::vector<Cursor> open{Cursor(buffer, buffer.add_list(stream), 0)};
  while (!open.empty()) {
    Cursor& cursor = open.back();
    if (cursor.at_end()) {
      open.pop_back();
      continue;
    }
    if (is_colon_colon(cursor, 0) && cursor.is_ident("core", 2) &&
        is_colon_colon(cursor, 3) && cursor.is_ident("compile_error", 5) &&
        cursor.is_punct("!", 6) && cursor.is_group(Delimiter::brace, 7)) {
      SpanId start = buffer[cursor.peek()].span;
      TokenRange inside = buffer.contents(cursor.peek(7));
      std::string message;
      if (inside.size() == 1 &&
          buffer[buffer.child(inside.begin)].kind == TokenKind::literal) {
        TokenId lit = buffer.child(inside.begin);
        message = string_value(buffer.text(lit), buffer[lit].literal_kind());
      }
      out.push_back({message, map.begin(start), map.end(start), {}});
      cursor.advance(8);
      continue;
    }
    TokenId id = cursor.next();
    if (buffer[id].kind == TokenKind::group) {
      open.push_back(Cursor::inside(buffer, id));
    }
  }
}

}  // namespace lunvek
