/*
 * Answers yes-or-no questions about `Self::NAME` paths by matching raw token ids, without parsing
 * types. The queries on signatures and bodies share one walker, which visits the given level and
 * then the groups nested in it, and one matcher for the four tokens of a path. A predicate gets a
 * whole level and an index into it, so it can look at the neighbours on both sides, but a match
 * does not cross a group's boundary. No state is kept between calls, though walking may load group
 * contents into the buffer.
 */
#include "function/self_paths.h"

#include "tokens/vec.h"

namespace lunvek {
namespace {

// The raw flag has to agree along with the text, so a name written `r#NAME` matches only another
// raw one.
bool same_ident(const TokenBuffer& buffer, TokenId a, TokenId b) {
  return buffer[a].kind == TokenKind::ident &&
         buffer[b].kind == TokenKind::ident && buffer[a].raw == buffer[b].raw &&
         buffer.text(a) == buffer.text(b);
}

bool is_assoc_name(const TokenBuffer& buffer, TokenId id,
                   Slice<const AssocType> types) {
  for (const AssocType& type : types) {
    if (same_ident(buffer, type.parts.name, id)) return true;
  }
  return false;
}

// Whether `tokens[at]` stands right behind `&`, `&'a`, `&mut`, `&'a mut`,
// `*const` or `*mut`.
bool behind_pointer(const TokenBuffer& buffer, Slice<const TokenId> tokens,
                    std::size_t at) {
  std::size_t i = at;
  // Steps backwards over what may stand between the pointer sign and `at`. For `&'a mut
  // Self::Item` with `at` 4, `mut` moves `i` to 3, the lifetime moves it to 1, and token 0 is the
  // `&`.
  if (i > 0 && (is_plain_ident(buffer, tokens[i - 1], "mut") ||
                is_plain_ident(buffer, tokens[i - 1], "const"))) {
    --i;
  }
  // A lifetime is two tokens, the quote and its name, so `i` must be at least 2 before both can be
  // read.
  if (i > 1 && buffer[tokens[i - 1]].kind == TokenKind::ident &&
      is_punct_char(buffer, tokens[i - 2], '\'')) {
    i -= 2;
  }
  return i > 0 && (is_punct_char(buffer, tokens[i - 1], '&') ||
                   is_punct_char(buffer, tokens[i - 1], '*'));
}

// Whether `found(level, i)` holds at some position of `tokens` or of a group
// nested in them, at any depth; groups are read with an explicit stack.
template <typename Found>
bool found_at_any_depth(TokenBuffer& buffer, Slice<const TokenId> tokens,
                        Found found) {
  Vec<TokenId> pending;
  auto scan = [&](Slice<const TokenId> level) {
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (found(level, i)) return true;
      if (buffer[level[i]].kind == TokenKind::group) {
        pending.push_back(level[i]);
      }
    }
    return false;
  };
  // The caller's slice may point into the buffer's own child list. It is read to its end here,
  // before the loop below loads a group and may move that list.
  if (scan(tokens)) return true;
  while (!pending.empty()) {
    TokenId group = pending.back();
    pending.pop_back();
    // Loading may move the child list, so the range is read afterwards.
    TokenRange range = buffer.contents(group);
    if (scan(buffer.ids(range))) return true;
  }
  return false;
}

// Whether `tokens[at]` begins `Self :: NAME`; NAME's id in `name`.
bool starts_self_path(const TokenBuffer& buffer, Slice<const TokenId> tokens,
                      std::size_t at, TokenId& name) {
  // `Self`, two colons and the name take four tokens, so `at + 3` must be a valid index. The token
  // there may be of a kind other than an identifier; callers test it themselves.
  if (at + 3 >= tokens.size() || !is_self(buffer, tokens[at]) ||
      !is_colon_pair(buffer, tokens, at + 1)) {
    return false;
  }
  name = tokens[at + 3];
  return true;
}

}  // namespace

bool is_self(const TokenBuffer& buffer, TokenId id) {
  return is_plain_ident(buffer, id, "Self");
}

bool is_colon_pair(const TokenBuffer& buffer, Slice<const TokenId> tokens,
                   std::size_t at) {
  // Tests the bounds itself, so callers may pass an index past the end. The first colon must be
  // joint: `: :` with a space between is no path separator.
  return at + 1 < tokens.size() && is_punct_char(buffer, tokens[at], ':') &&
         buffer[tokens[at]].spacing() == Spacing::joint &&
         is_punct_char(buffer, tokens[at + 1], ':');
}

bool names_assoc_type(TokenBuffer& buffer, const FnItem& fn,
                      Slice<const AssocType> types) {
  if (types.empty()) return false;
  auto names_one = [&](Slice<const TokenId> level, std::size_t i) {
    TokenId name = no_token;
    return starts_self_path(buffer, level, i, name) &&
           is_assoc_name(buffer, name, types);
  };
  if (found_at_any_depth(buffer, buffer.ids(fn.sig_range), names_one)) {
    return true;
  }
  Vec<TokenId> found;
  // An answer from the host is final, even when it lists no name. The walk below runs only when
  // the host gives none.
  if (buffer.host_self_paths(fn.body, found)) {
    for (TokenId name : found) {
      if (is_assoc_name(buffer, name, types)) return true;
    }
    return false;
  }
  // The walker takes a level of tokens, so the body group is wrapped as a level of one, which it
  // then opens.
  const TokenId body[] = {fn.body};
  return found_at_any_depth(buffer, body, names_one);
}

bool signature_names_other_item(TokenBuffer& buffer, TokenRange sig_range,
                                Slice<const AssocType> types) {
  return found_at_any_depth(buffer, buffer.ids(sig_range),
                            [&](Slice<const TokenId> level, std::size_t i) {
                              TokenId name = no_token;
                              return starts_self_path(buffer, level, i, name) &&
                                     buffer[name].kind == TokenKind::ident &&
                                     !is_assoc_name(buffer, name, types);
                            });
}

bool signature_needs_sized(TokenBuffer& buffer, TokenRange sig_range,
                           TokenId name) {
  return found_at_any_depth(buffer, buffer.ids(sig_range),
                            [&](Slice<const TokenId> level, std::size_t i) {
                              // One use that is not behind a pointer is enough. In `(a:
                              // &Self::Item) -> Option<Self::Item>` the first is skipped, but the
                              // second follows `<`, so the answer is true.
                              TokenId found = no_token;
                              return starts_self_path(buffer, level, i,
                                                      found) &&
                                     same_ident(buffer, found, name) &&
                                     !behind_pointer(buffer, level, i);
                            });
}

}  // namespace lunvek
