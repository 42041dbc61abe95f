/*
 * Searches a method's tokens for `Self::NAME`, where NAME is one of the given associated types.
 * The predicates build on each other, from a lone `Self` through a joined `::` to the whole path.
 * `names_assoc_type` applies them to the signature first and turns to the body only if that finds
 * nothing. The body is answered by the host when it can, and otherwise by walking the tokens.
 */
#include "function/self_paths.h"

#include "tokens/vec.h"

namespace lunvek {
namespace {

bool is_assoc_name(const TokenBuffer& buffer, TokenId id,
                   std::span<const AssocType> types) {
  if (buffer[id].kind != TokenKind::ident) return false;
  for (const AssocType& type : types) {
    TokenId name = type.parts.name;
    if (buffer[name].raw == buffer[id].raw &&
        buffer.text(name) == buffer.text(id)) {
      return true;
    }
  }
  return false;
}

// Whether `tokens` or a group nested in them, at any depth, holds such a
// path; groups are read with an explicit stack.
bool mentions_assoc_path(TokenBuffer& buffer, std::span<const TokenId> tokens,
                         std::span<const AssocType> types) {
  // Groups wait here until their own level is scanned, so deep nesting costs heap memory and not
  // call stack.
  Vec<TokenId> pending;
  auto scan = [&](std::span<const TokenId> level) {
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (starts_assoc_path(buffer, level, i, types)) return true;
      if (buffer[level[i]].kind == TokenKind::group) {
        pending.push_back(level[i]);
      }
    }
    return false;
  };
  // The caller's list is scanned to its end before the first group is loaded, because loading may
  // move the storage it points into.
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

}  // namespace

bool is_self(const TokenBuffer& buffer, TokenId id) {
  return buffer[id].kind == TokenKind::ident && !buffer[id].raw &&
         buffer.text(id) == "Self";
}

// The first colon must be joint, so `: :` written with a space does not count. The length is
// tested first because the later conditions index `at + 1`.
bool is_colon_pair(const TokenBuffer& buffer, std::span<const TokenId> tokens,
                   std::size_t at) {
  return at + 1 < tokens.size() &&
         buffer[tokens[at]].kind == TokenKind::punct &&
         buffer.text(tokens[at]) == ":" &&
         buffer[tokens[at]].spacing() == Spacing::joint &&
         buffer[tokens[at + 1]].kind == TokenKind::punct &&
         buffer.text(tokens[at + 1]) == ":";
}

bool starts_assoc_path(const TokenBuffer& buffer,
                       std::span<const TokenId> tokens, std::size_t at,
                       std::span<const AssocType> types) {
  // The path takes four tokens: `Self`, `:`, `:` and the name at `at + 3`. With `at` 0 a list of
  // exactly four passes, while a shorter one fails before anything is indexed.
  return at + 3 < tokens.size() && is_self(buffer, tokens[at]) &&
         is_colon_pair(buffer, tokens, at + 1) &&
         is_assoc_name(buffer, tokens[at + 3], types);
}

bool names_assoc_type(TokenBuffer& buffer, const FnItem& fn,
                      std::span<const AssocType> types) {
  // Without associated types nothing can match, so neither the signature nor the body is read.
  if (types.empty()) return false;
  if (mentions_assoc_path(buffer, buffer.ids(fn.sig_range), types)) {
    return true;
  }
  Vec<TokenId> found;
  // When the host answers, its list is final: if none of the names found is an associated type,
  // the body is not walked again.
  if (buffer.host_self_paths(fn.body, found)) {
    for (TokenId name : found) {
      if (is_assoc_name(buffer, name, types)) return true;
    }
    return false;
  }
  // The body is one group token, so it is wrapped in a list of one; the walk then loads and scans
  // it like any nested group.
  TokenId body[] = {fn.body};
  return mentions_assoc_path(buffer, body, types);
}

}  // namespace lunvek
