#include "expander.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "entry/entry_points.h"
#include "names.h"
#include "syntax/keywords.h"
#include "syntax/parse.h"
#include "syntax/print_group.h"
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

// Deeper groups are copied as they are, so no input exhausts the stack.
constexpr int max_depth = 512;

// The names the compiler reports as missing when nothing binds them.
bool is_lunvek_name(std::string_view name) {
  return name == "unsafe_target_feature" ||
         name == "unsafe_target_feature_specialize" ||
         name == "for_target_feature";
}

// `path! (...)`, `path! [...]`, `path! {...}` and `macro_rules! name {...}`:
// what stands inside is another macro's input, which the compiler expands
// only once that macro has run. The number of tokens, or 0.
std::uint32_t macro_call_length(const Cursor& cursor) {
  if (!is_name(cursor) || !cursor.is_punct("!", 1)) return 0;
  if (cursor.is_group(Delimiter::parenthesis, 2) ||
      cursor.is_group(Delimiter::bracket, 2) ||
      cursor.is_group(Delimiter::brace, 2)) {
    return 3;
  }
  if (cursor.is_ident("macro_rules") && cursor.is_any_ident(2) &&
      cursor.is_group(Delimiter::brace, 3)) {
    return 4;
  }
  return 0;
}

// Walks every token tree of a file, as the compiler's expansion reaches
// every item wherever it stands: in modules, impl and trait bodies, function
// bodies and every block inside an expression, a constant, a static or an
// array length. An attribute is expanded where its path resolves to one of
// the macros from the module or block it stands in.
class Expander {
 public:
  Expander(TokenBuffer& buffer, SourceMap& map) : buffer_(buffer), map_(map) {}

  void expand_file(TokenRange tokens, TokenStream& out) {
    Scope& root = scopes_.open(buffer_, tokens, nullptr, true);
    expand_level(tokens, call_site_span, root, 0, 0, out);
  }

  std::vector<ExpandDiagnostic> diagnostics;

 private:
  // The token trees of a file or of one group's contents.
  void expand_level(TokenRange range, SpanId scope_end, const Scope& scope,
                    int round, int depth, TokenStream& out);
  void expand_group(TokenId group, const Scope* inner, const Scope& scope,
                    int round, int depth, TokenStream& out);
  void expand_attributed(Cursor& cursor, const Scope& scope, int round,
                         int depth, TokenStream& out);
  void report_if_unbound(const Attribute& attr);
  void call_macro(const Attribute& attr, MacroId macro,
                  const TokenStream& item_tokens, const Scope& scope, int round,
                  int depth, TokenStream& out);
  void remap_call_site(std::size_t first_new, SpanId call_site);
  void report(SpanId span, std::string message, std::string help = {});

  TokenBuffer& buffer_;
  SourceMap& map_;
  ScopeTree scopes_;
};

void Expander::report(SpanId span, std::string message, std::string help) {
  diagnostics.push_back(
      {std::move(message), map_.begin(span), map_.end(span), std::move(help)});
}

void Expander::expand_level(TokenRange range, SpanId scope_end,
                            const Scope& scope, int round, int depth,
                            TokenStream& out) {
  Cursor cursor(buffer_, range, scope_end);
  while (!cursor.at_end()) {
    if (cursor.is_punct("#") && cursor.is_punct("!", 1) &&
        cursor.is_group(Delimiter::bracket, 2)) {
      append(out, buffer_, {cursor.position(), cursor.position() + 3});
      cursor.advance(3);
    } else if (cursor.is_punct("#") && cursor.is_group(Delimiter::bracket, 1)) {
      expand_attributed(cursor, scope, round, depth, out);
    } else if (std::uint32_t length = macro_call_length(cursor)) {
      append(out, buffer_, {cursor.position(), cursor.position() + length});
      cursor.advance(length);
    } else if (cursor.is_ident("mod") && cursor.is_any_ident(1) &&
               cursor.is_group(Delimiter::brace, 2)) {
      out.push_back(cursor.next());
      out.push_back(cursor.next());
      TokenId body = cursor.next();
      const Scope* module = scopes_.module_for(body);
      if (module == nullptr) {
        module = &scopes_.open(buffer_, buffer_.contents(body), &scope, true);
      }
      expand_group(body, module, scope, round, depth, out);
    } else {
      TokenId id = cursor.next();
      if (buffer_[id].kind == TokenKind::group) {
        expand_group(id, nullptr, scope, round, depth, out);
      } else {
        out.push_back(id);
      }
    }
  }
}

// `inner` is the group's own scope when it is a module body; a brace group
// is a block with its own declarations, any other group shares `scope`.
void Expander::expand_group(TokenId group, const Scope* inner,
                            const Scope& scope, int round, int depth,
                            TokenStream& out) {
  if (depth >= max_depth) {
    out.push_back(group);
    return;
  }
  TokenRange contents = buffer_.contents(group);
  SpanId close_span = buffer_[group].close_span;
  if (inner == nullptr) {
    inner = buffer_[group].delimiter() == Delimiter::brace
                ? &scopes_.open(buffer_, contents, &scope, false)
                : &scope;
  }
  TokenStream inside;
  expand_level(contents, close_span, *inner, round, depth + 1, inside);
  out.push_back(body_group(buffer_, group, inside));
}

void Expander::report_if_unbound(const Attribute& attr) {
  if (attr.path.segments.size() != 1 || attr.path.leading_colons) return;
  TokenId name = attr.path.segments[0];
  if (buffer_[name].raw || !is_lunvek_name(buffer_.text(name))) return;
  report(buffer_[name].span, "cannot find attribute `" +
                                 std::string(buffer_.text(name)) +
                                 "` in this scope");
}

// At a `#[...]`: the attributes there, and the item they stand on when one
// of them is a lunvek macro. Anything that is not an item (an expression,
// a `let`) is left as it is.
void Expander::expand_attributed(Cursor& cursor, const Scope& scope, int round,
                                 int depth, TokenStream& out) {
  std::uint32_t start = cursor.position();
  Cursor after_attrs = cursor;
  Result<Attributes> attrs = parse_outer_attributes(after_attrs);
  if (!attrs) {
    append(out, buffer_, {start, start + 2});
    cursor.advance(2);
    return;
  }
  std::optional<Found> found;
  for (std::size_t i = 0; i < attrs->size() && !found; ++i) {
    Resolved name = scope.resolve_attribute(buffer_, (*attrs)[i].path);
    if (name.kind == NameKind::macro) {
      found = Found{i, name.macro};
    } else if (name.kind == NameKind::none) {
      report_if_unbound((*attrs)[i]);
    }
  }
  Cursor item_end = cursor;
  if (!found || !parse_item(item_end)) {
    append(out, buffer_, after_attrs.since(start));
    cursor.seek(after_attrs.position());
    return;
  }
  // The item without this attribute, as the compiler hands it over.
  TokenStream item_tokens;
  for (std::size_t i = 0; i < attrs->size(); ++i) {
    if (i != found->index) append(item_tokens, buffer_, (*attrs)[i].range);
  }
  append(item_tokens, buffer_, {after_attrs.position(), item_end.position()});
  cursor.seek(item_end.position());
  call_macro((*attrs)[found->index], found->macro, item_tokens, scope, round,
             depth, out);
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
                          const TokenStream& item_tokens, const Scope& scope,
                          int round, int depth, TokenStream& out) {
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
  expand_level(produced, call_site, scope, round + 1, depth, out);
}

bool is_colon_colon(const Cursor& cursor, std::uint32_t at) {
  return cursor.is_punct("::", at);
}

}  // namespace

Expansion expand_source(TokenBuffer& buffer, SourceMap& map,
                        TokenRange tokens) {
  Expander expander(buffer, map);
  Expansion expansion;
  expander.expand_file(tokens, expansion.output);
  expansion.diagnostics = std::move(expander.diagnostics);
  collect_compile_errors(buffer, map, expansion.output, expansion.diagnostics);
  // Copies of one item (a specialised module's) report the same problem at
  // the same place, which the compiler tells once.
  std::vector<ExpandDiagnostic>& found = expansion.diagnostics;
  auto key = [](const ExpandDiagnostic& d) {
    return std::tie(d.begin, d.end, d.message, d.help);
  };
  std::stable_sort(
      found.begin(), found.end(),
      [&](const auto& a, const auto& b) { return key(a) < key(b); });
  found.erase(std::unique(found.begin(), found.end(),
                          [&](const auto& a, const auto& b) {
                            return key(a) == key(b);
                          }),
              found.end());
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
