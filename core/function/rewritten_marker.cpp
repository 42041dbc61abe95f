/*
 * Lets a function that was already rewritten take further target features without being wrapped a
 * second time. An inert `cfg_attr` put in front of the rewritten tokens records that state, and a
 * later pass recognises it among the item's attributes. For a marked function the new feature
 * attributes are spliced into the printed tokens beside the existing ones, wherever they are
 * nested. When that cannot be done the caller is told so with its output untouched, and it goes on
 * to the ordinary rewrite.
 */
#include "function/rewritten_marker.h"

#include "function/output_forms.h"
#include "syntax/path_match.h"
#include "syntax/print.h"
#include "tokens/cursor.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

constexpr Text marker_name = "__lunvek_rewritten__";

// `# [target_feature ..]` at `tokens[at]`.
bool is_target_feature(TokenBuffer& buffer, Slice<const TokenId> tokens,
                       std::size_t at) {
  if (at + 1 >= tokens.size() || !is_punct_char(buffer, tokens[at], '#')) {
    return false;
  }
  TokenId group = tokens[at + 1];
  if (buffer[group].kind != TokenKind::group ||
      buffer[group].delimiter() != Delimiter::bracket) {
    return false;
  }
  TokenRange inside = buffer.contents(group);
  return !inside.empty() &&
         is_plain_ident(buffer, buffer.child(inside.begin), "target_feature");
}

// Deeper nesting than this is not the rewrite's output.
constexpr int max_search_depth = 64;

// Copies `tokens` to `out` with `addition` after the first run of
// `#[target_feature(..)]`, at any depth; whether there was one.
bool insert_after_first(TokenBuffer& buffer, Slice<const TokenId> tokens,
                        const TokenStream& addition, TokenStream& out,
                        int depth) {
  if (depth > max_search_depth) return false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    TokenId id = tokens[i];
    if (is_target_feature(buffer, tokens, i)) {
      // After the lists added before, so they read in the order added.
      std::size_t end = i;
      while (is_target_feature(buffer, tokens, end)) end += 2;
      for (std::size_t j = i; j < end; ++j) out.push_back(tokens[j]);
      append_ids(out, addition);
      for (std::size_t j = end; j < tokens.size(); ++j) {
        out.push_back(tokens[j]);
      }
      return true;
    }
    if (buffer[id].kind == TokenKind::group) {
      TokenRange range = buffer.contents(id);
      Vec<TokenId> inner(buffer.ids(range).begin(), buffer.ids(range).end());
      TokenStream replaced;
      if (insert_after_first(buffer, inner, addition, replaced, depth + 1)) {
        out.push_back(buffer.regroup(id, replaced));
        for (std::size_t j = i + 1; j < tokens.size(); ++j) {
          out.push_back(tokens[j]);
        }
        return true;
      }
    }
    out.push_back(id);
  }
  return false;
}

}  // namespace

bool is_rewritten_marker(TokenBuffer& buffer, const Attribute& attr) {
  if (attr.form != AttrForm::list ||
      !is_path_eq(buffer, attr.path, "cfg_attr")) {
    return false;
  }
  // `any ( ) , __lunvek_rewritten__`
  TokenRange contents = buffer.contents(attr.list_group);
  // The empty `()` after `any` counts as one token, being a group, which makes four with the comma
  // and the name.
  if (contents.size() != 4) return false;
  TokenId name = buffer.child(contents.end - 1);
  return is_plain_ident(buffer, buffer.child(contents.begin), "any") &&
         is_plain_ident(buffer, name, marker_name);
}

void mark_rewritten(TokenBuffer& buffer, TokenStream& function) {
  // A function rewritten again keeps the one marker it has.
  if (function.size() >= 2 && is_punct_char(buffer, function[0], '#') &&
      buffer[function[1]].kind == TokenKind::group) {
    Cursor cursor = Cursor::inside(buffer, function[1]);
    if (cursor.is_ident("cfg_attr") && cursor.remaining() == 2 &&
        cursor.is_group(Delimiter::parenthesis, 1)) {
      TokenRange inside = buffer.contents(cursor.peek(1));
      if (inside.size() == 4 &&
          is_plain_ident(buffer, buffer.child(inside.end - 1), marker_name)) {
        return;
      }
    }
  }
  TokenStream marked;
  // `any()` without predicates is false, so the compiler drops the attribute and never has to
  // resolve the marker's name.
  quote(buffer, marked, "#[cfg_attr(any(), __lunvek_rewritten__)] $function",
        {{"function", function}});
  function = std::move(marked);
}

bool add_to_rewritten(TokenBuffer& buffer, const FeatureList& features,
                      const Item& function, TokenStream& out) {
  bool marked = false;
  for (const Attribute& attr : function.attrs) {
    marked = marked || is_rewritten_marker(buffer, attr);
  }
  if (!marked) return false;
  TokenStream printed;
  print_item(buffer, function, printed);
  // With no features to add, the function is still reported as handled, which keeps it from being
  // rewritten again.
  if (features.names.empty()) {
    append_ids(out, printed);
    return true;
  }
  TokenStream addition;
  emit_target_feature(buffer, features, addition);
  TokenStream added;
  // `added` is a separate stream so that a failed search leaves nothing in `out`.
  if (!insert_after_first(buffer, printed, addition, added, 0)) return false;
  append_ids(out, added);
  return true;
}

}  // namespace lunvek
