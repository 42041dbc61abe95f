/*
 * Stores tokens in flat arrays that grow at the end: a token finds its characters by offset and
 * size in one shared text, and a group finds its children as a run of ids in one shared list. The
 * add_* methods fill a Token and push it, and set_children then gives a group its run. Reading a
 * group goes through ensure_loaded, which has the loader deliver what is still wanting. When full
 * contents replace a prefix, the old run stays in the list and is filed by group, so
 * leading_contents keeps giving the same answer.
 */
#include "tokens/token_buffer.h"

#include "tokens/call_aborted.h"

namespace lunvek {

// push calls this once the size reaches no_token - 1, so the last id given out is no_token - 2 and
// even the id + 1 kept in shared_puncts_ stays below no_token.
void TokenBuffer::full() { internal_error("token buffer is full"); }

void TokenBuffer::share_template_token(std::uint32_t slot, TokenId id) {
  // slot + 1 would wrap to 0 here, emptying the list before a write far past its end.
  if (slot == UINT32_MAX) return;
  if (slot >= template_tokens_.size()) {
    template_tokens_.resize(slot + 1, no_token);
  }
  template_tokens_[slot] = id;
}

TokenId TokenBuffer::add_text_token(Token token, Text text) {
  token.text = static_cast<std::uint32_t>(text_.size());
  token.text_size = static_cast<std::uint32_t>(text.size());
  text_.append(text);
  return push(token);
}

TokenId TokenBuffer::add_ident(Text text, bool raw, SpanId span,
                               Origin origin) {
  Token token;
  token.kind = TokenKind::ident;
  token.raw = raw;
  token.span = span;
  token.origin = origin;
  return add_text_token(token, text);
}

TokenId TokenBuffer::add_punct(char c, Spacing spacing, SpanId span,
                               Origin origin) {
  Token token;
  token.kind = TokenKind::punct;
  token.sub = static_cast<std::uint8_t>(spacing);
  token.text = static_cast<std::uint32_t>(text_.size());
  token.text_size = 1;
  token.span = span;
  token.origin = origin;
  text_.push_back(c);
  return push(token);
}

TokenId TokenBuffer::add_literal(LiteralKind kind, Text text, SpanId span,
                                 Origin origin) {
  Token token;
  token.kind = TokenKind::literal;
  token.sub = static_cast<std::uint8_t>(kind);
  token.span = span;
  token.origin = origin;
  return add_text_token(token, text);
}

TokenId TokenBuffer::add_group(Delimiter delimiter, SpanId span,
                               SpanId open_span, SpanId close_span,
                               Origin origin) {
  Token token;
  token.kind = TokenKind::group;
  token.sub = static_cast<std::uint8_t>(delimiter);
  token.span = span;
  token.open_span = open_span;
  token.close_span = close_span;
  token.first_child = static_cast<std::uint32_t>(children_.size());
  token.origin = origin;
  return push(token);
}

TokenId TokenBuffer::add_unloaded_group(Delimiter delimiter, SpanId span,
                                        SpanId open_span, SpanId close_span,
                                        Origin origin) {
  TokenId id = add_group(delimiter, span, open_span, close_span, origin);
  tokens_[id].load = static_cast<std::uint8_t>(GroupLoad::none);
  return id;
}

TokenId TokenBuffer::add_opaque(Origin origin) {
  Token token;
  token.kind = TokenKind::opaque;
  token.origin = origin;
  return push(token);
}

TokenRange TokenBuffer::add_list(Slice<const TokenId> ids) {
  auto begin = static_cast<std::uint32_t>(children_.size());
  append_ids(children_, ids);
  return {begin, static_cast<std::uint32_t>(children_.size())};
}

namespace {

std::uint64_t group_hash(TokenId group) {
  // The product wraps at 64 bits and its upper half is kept; id 1 gives 0x9E3779B9.
  return (group * 0x9E3779B97F4A7C15ull) >> 32;
}

}  // namespace

void TokenBuffer::keep_earlier_prefix(TokenId group, TokenRange prefix) {
  earlier_prefix_slots_.make_room(
      earlier_prefixes_.size(), [&](std::size_t entry) {
        return group_hash(earlier_prefixes_[entry].group);
      });
  // A group leaves its prefix once, so it is never filed already.
  ProbeSlots::Found found = earlier_prefix_slots_.find(
      group_hash(group), [](std::uint32_t) { return false; });
  // Files the index that the push_back below is about to fill, so the two steps must stay
  // together.
  earlier_prefix_slots_.put(
      found, static_cast<std::uint32_t>(earlier_prefixes_.size()));
  earlier_prefixes_.push_back({group, prefix});
}

void TokenBuffer::set_children(TokenId group, Slice<const TokenId> ids,
                               GroupLoad state) {
  TokenRange range = add_list(ids);
  Token& token = tokens_[group];
  // Only a prefix giving way to full contents is filed, and before the token is overwritten. With
  // a prefix at [4, 7) and nine ids added at [20, 29), the token moves to 20 and the file keeps
  // [4, 7).
  if (token.load == static_cast<std::uint8_t>(GroupLoad::prefix) &&
      state == GroupLoad::full) {
    keep_earlier_prefix(
        group, {token.first_child, token.first_child + token.child_count});
  }
  token.first_child = range.begin;
  token.child_count = range.size();
  token.load = static_cast<std::uint8_t>(state);
}

TokenId TokenBuffer::regroup(TokenId original, Slice<const TokenId> children) {
  // A copy, since add_group may move the token array. The new group gets no origin, so
  // host_self_paths will not ask the host about contents that may have changed.
  const Token model = tokens_[original];
  TokenId group = add_group(model.delimiter(), model.span, model.open_span,
                            model.close_span);
  set_children(group, children);
  return group;
}

void TokenBuffer::ensure_loaded(TokenId group, GroupLoad want) {
  if (tokens_[group].kind != TokenKind::group) {
    internal_error("contents asked of a token that is not a group");
  }
  if (tokens_[group].load >= static_cast<std::uint8_t>(want)) return;
  // A loader that reports success is still checked, since it may have set less than was wanted.
  // The token is indexed afresh because loading adds tokens.
  if (loader_ == nullptr || !loader_->load(*this, group, want) ||
      tokens_[group].load < static_cast<std::uint8_t>(want)) {
    internal_error("the host did not deliver a group's contents");
  }
}

TokenRange TokenBuffer::contents(TokenId group) {
  ensure_loaded(group, GroupLoad::full);
  const Token& token = tokens_[group];
  return {token.first_child, token.first_child + token.child_count};
}

TokenRange TokenBuffer::leading_contents(TokenId group) {
  ensure_loaded(group, GroupLoad::prefix);
  if (!earlier_prefixes_.empty()) {
    ProbeSlots::Found found =
        earlier_prefix_slots_.find(group_hash(group), [&](std::uint32_t entry) {
          return earlier_prefixes_[entry].group == group;
        });
    if (found.entry != ProbeSlots::absent) {
      return earlier_prefixes_[found.entry].prefix;
    }
  }
  // No prefix of this group was replaced, so its current run still serves, be it a prefix or the
  // whole.
  const Token& token = tokens_[group];
  return {token.first_child, token.first_child + token.child_count};
}

bool TokenBuffer::host_self_paths(TokenId group, Vec<TokenId>& names) {
  if (loader_ == nullptr || tokens_[group].kind != TokenKind::group ||
      tokens_[group].origin == no_origin) {
    return false;
  }
  return loader_->find_self_paths(*this, group, names);
}

}  // namespace lunvek
