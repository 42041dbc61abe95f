// TokenBuffer: the one owner of every token of a macro call, input and output.
#pragma once

#include "tokens/probe_slots.h"
#include "tokens/slice.h"
#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/token.h"
#include "tokens/vec.h"

namespace lunvek {

// A run of children[begin, end) of a TokenBuffer: a whole stream, the contents
// of a group, or any syntax element inside one of those.
struct TokenRange {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;

  [[nodiscard]] bool empty() const { return begin == end; }
  [[nodiscard]] std::uint32_t size() const { return end - begin; }
};

// An output token stream under construction: ids of tokens in one buffer.
// Input tokens appear in it by their own ids, so copying a syntax element into
// an output is copying its ids.
using TokenStream = Vec<TokenId>;

class TokenBuffer;

// Fetches the contents of a group the host handed over unopened. The loader
// appends the contents as new tokens and calls TokenBuffer::set_children.
class GroupLoader {
 public:
  virtual ~GroupLoader() = default;
  // `want` is GroupLoad::prefix or GroupLoad::full. Returns false when the
  // host cannot deliver, which ends the call as an internal error.
  virtual bool load(TokenBuffer& buffer, TokenId group, GroupLoad want) = 0;
  // Appends to `names` the identifier NAME of every `Self :: NAME` inside
  // `group`, at any depth, read from the host's own trees: a search costs
  // the host far less than handing every nested group over. False when the
  // host cannot search; the caller then reads the contents itself.
  virtual bool find_self_paths(TokenBuffer& /*buffer*/, TokenId /*group*/,
                               Vec<TokenId>& /*names*/) {
    return false;
  }
};

// Tokens live in one vector and are never removed or changed once their
// contents are set; every id stays valid for the buffer's life. References
// into the buffer are invalidated by additions, so code holds ids, not refs.
// A group the host handed over as a prefix may later gain its whole
// contents, but its leading contents stay those first given: what a run
// read of a group, a later run reads the same.
class TokenBuffer {
 public:
  explicit TokenBuffer(GroupLoader* loader = nullptr) : loader_(loader) {}
  TokenBuffer(const TokenBuffer&) = delete;
  TokenBuffer& operator=(const TokenBuffer&) = delete;

  TokenId add_ident(Text text, bool raw, SpanId span,
                    Origin origin = no_origin);
  TokenId add_punct(char c, Spacing spacing, SpanId span,
                    Origin origin = no_origin);
  TokenId add_literal(LiteralKind kind, Text text, SpanId span,
                      Origin origin = no_origin);
  // A group with no contents yet; set_children fills it.
  TokenId add_group(Delimiter delimiter, SpanId span, SpanId open_span,
                    SpanId close_span, Origin origin = no_origin);
  // A group whose contents the loader fetches on first use.
  TokenId add_unloaded_group(Delimiter delimiter, SpanId span, SpanId open_span,
                             SpanId close_span, Origin origin);
  TokenId add_opaque(Origin origin);

  // Call-site tokens the rewrites emit over and over, made once per buffer
  // and then shared: a token may stand at any number of places, since
  // tokens never change.
  TokenId call_site_punct(char c, Spacing spacing) {
    auto index = static_cast<unsigned char>(c);
    if (index >= 128) return add_punct(c, spacing, call_site_span);
    std::uint32_t& id = shared_puncts_[index][spacing == Spacing::joint];
    if (id == 0) id = add_punct(c, spacing, call_site_span) + 1;
    return id - 1;
  }
  // A template's token that comes out the same every time, by its number
  // (quote.cpp); no_token until shared. Sharing under UINT32_MAX does
  // nothing.
  [[nodiscard]] TokenId shared_template_token(std::uint32_t slot) const {
    return slot < template_tokens_.size() ? template_tokens_[slot] : no_token;
  }
  void share_template_token(std::uint32_t slot, TokenId id);

  // Appends `ids` to the children list and returns where they stand.
  TokenRange add_list(Slice<const TokenId> ids);
  void set_children(TokenId group, Slice<const TokenId> ids,
                    GroupLoad state = GroupLoad::full);
  // A new group with the delimiter and the three spans of `original`
  // around `children` (which may lie in this buffer's children list): how
  // a rewritten body keeps the braces the user wrote.
  TokenId regroup(TokenId original, Slice<const TokenId> children);

  [[nodiscard]] const Token& operator[](TokenId id) const {
    return tokens_[id];
  }
  [[nodiscard]] Text text(TokenId id) const {
    const Token& token = tokens_[id];
    return {text_.data() + token.text, token.text_size};
  }
  [[nodiscard]] TokenId child(std::uint32_t position) const {
    return children_[position];
  }
  [[nodiscard]] Slice<const TokenId> ids(TokenRange range) const {
    return {children_.data() + range.begin, range.size()};
  }
  [[nodiscard]] std::size_t token_count() const { return tokens_.size(); }
  // Length of the children list every TokenRange indexes into.
  [[nodiscard]] std::size_t child_list_size() const { return children_.size(); }
  // For hosts that give spans their final meaning after a call (the text
  // host points call-site spans at the attribute); the core never edits.
  Token& edit(TokenId id) { return tokens_[id]; }

  // The whole contents of a group, loading them first when needed.
  TokenRange contents(TokenId group);
  // Enough of a block's contents to read its leading inner attributes; the
  // rest may be a single opaque token.
  TokenRange leading_contents(TokenId group);
  // GroupLoader::find_self_paths for a group the host handed over; false
  // for any other group or when there is no loader that can search.
  bool host_self_paths(TokenId group, Vec<TokenId>& names);

 private:
  // Defined here so that the hot add_* paths can inline it.
  TokenId push(const Token& token) {
    if (tokens_.size() >= no_token - 1) full();
    tokens_.push_back(token);
    return static_cast<TokenId>(tokens_.size() - 1);
  }
  [[noreturn]] static void full();
  // `token` with `text` appended to the buffer's text as its own.
  TokenId add_text_token(Token token, Text text);
  void ensure_loaded(TokenId group, GroupLoad want);
  // Files the prefix a group had before its whole contents replaced it.
  void keep_earlier_prefix(TokenId group, TokenRange prefix);

  Vec<Token> tokens_;
  Vec<TokenId> children_;
  String text_;
  GroupLoader* loader_;
  // Id + 1 of each shared punctuation token (by character and spacing), 0
  // until made.
  std::uint32_t shared_puncts_[128][2] = {};
  // By template number; no_token until made.
  Vec<TokenId> template_tokens_;
  // The first prefix of each group whose whole contents came after it,
  // filed by group.
  struct EarlierPrefix {
    TokenId group;
    TokenRange prefix;
  };
  Vec<EarlierPrefix> earlier_prefixes_;
  ProbeSlots earlier_prefix_slots_{16};
};

// Appends `ids` to `out`; `ids` may lie inside `out`.
inline void append_ids(Vec<TokenId>& out, Slice<const TokenId> ids) {
  out.append(ids.begin(), ids.end());
}

// Appends every id of `range` to `out`.
inline void append(TokenStream& out, const TokenBuffer& buffer,
                   TokenRange range) {
  append_ids(out, buffer.ids(range));
}

// The ids of a range or a group's contents, copied: loading a group's
// contents grows the children list that the ranges index.
inline TokenStream ids_of(const TokenBuffer& buffer, TokenRange range) {
  TokenStream out;
  append(out, buffer, range);
  return out;
}

// Whether `id` is the identifier `text` written without `r#`, as keywords
// and contextual keywords are; no_token is none.
inline bool is_plain_ident(const TokenBuffer& buffer, TokenId id, Text text) {
  return id != no_token && buffer[id].kind == TokenKind::ident &&
         !buffer[id].raw && buffer.text(id) == text;
}

// Whether `id` is the punctuation character `c`; no_token is none.
inline bool is_punct_char(const TokenBuffer& buffer, TokenId id, char c) {
  return id != no_token && buffer[id].kind == TokenKind::punct &&
         buffer.text(id)[0] == c;
}

}  // namespace lunvek
