// Cursor: a cheap, copyable position inside one run of token trees. Stepping
// over a group is one step; speculative parsing copies the cursor.
#pragma once

#include "tokens/text.h"
#include "tokens/token_buffer.h"

namespace lunvek {

class Cursor {
 public:
  // `scope_end` is the span that "unexpected end of input" errors point at:
  // the call site for a whole macro stream, a group's closing delimiter for
  // its contents.
  Cursor(TokenBuffer& buffer, TokenRange range, SpanId scope_end)
      : buffer_(&buffer),
        pos_(range.begin),
        end_(range.end),
        scope_end_(scope_end) {}

  // A cursor over the contents of `group` (loading them if needed).
  static Cursor inside(TokenBuffer& buffer, TokenId group) {
    TokenRange range = buffer.contents(group);
    return Cursor(buffer, range, buffer[group].close_span);
  }

  [[nodiscard]] bool at_end() const { return pos_ >= end_; }
  [[nodiscard]] std::uint32_t position() const { return pos_; }
  [[nodiscard]] std::uint32_t end_position() const { return end_; }
  [[nodiscard]] SpanId scope_end() const { return scope_end_; }
  [[nodiscard]] TokenBuffer& buffer() const { return *buffer_; }
  [[nodiscard]] std::uint32_t remaining() const { return end_ - pos_; }

  // The token `ahead` trees past the current one, or no_token past the end.
  [[nodiscard]] TokenId peek(std::uint32_t ahead = 0) const {
    return pos_ + ahead < end_ ? buffer_->child(pos_ + ahead) : no_token;
  }
  TokenId next() { return at_end() ? no_token : buffer_->child(pos_++); }
  void advance(std::uint32_t count = 1) {
    pos_ = pos_ + count < end_ ? pos_ + count : end_;
  }
  void seek(std::uint32_t position) { pos_ = position; }

  // The range from `start` (an earlier position()) to here.
  [[nodiscard]] TokenRange since(std::uint32_t start) const {
    return {start, pos_};
  }
  [[nodiscard]] TokenRange rest() const { return {pos_, end_}; }

  // Defined here, as is is_punct: the parser asks these at every step.
  [[nodiscard]] bool is_ident(Text text, std::uint32_t ahead = 0) const {
    TokenId id = peek(ahead);
    if (id == no_token) return false;
    const Token& token = (*buffer_)[id];
    return token.kind == TokenKind::ident && !token.raw &&
           buffer_->text(id) == text;
  }
  // Any identifier, raw or not; keywords included.
  [[nodiscard]] bool is_any_ident(std::uint32_t ahead = 0) const;
  // `chars` is one or more punctuation characters that must be joined
  // (every one but the last has joint spacing), as "::" or "->".
  [[nodiscard]] bool is_punct(Text chars, std::uint32_t ahead = 0) const {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      TokenId id = peek(ahead + static_cast<std::uint32_t>(i));
      if (id == no_token) return false;
      const Token& token = (*buffer_)[id];
      if (token.kind != TokenKind::punct || buffer_->text(id)[0] != chars[i]) {
        return false;
      }
      if (i + 1 < chars.size() && token.spacing() != Spacing::joint) {
        return false;
      }
    }
    return !chars.empty();
  }
  [[nodiscard]] bool is_group(Delimiter delimiter,
                              std::uint32_t ahead = 0) const;
  [[nodiscard]] bool is_literal(std::uint32_t ahead = 0) const;
  // A lifetime or label: a joint `'` followed by an identifier.
  [[nodiscard]] bool is_lifetime(std::uint32_t ahead = 0) const;

  // Consumes the given punctuation or keyword when it is next.
  bool eat_punct(Text chars);
  bool eat_ident(Text text);

 private:
  TokenBuffer* buffer_;
  std::uint32_t pos_;
  std::uint32_t end_;
  SpanId scope_end_;
};

}  // namespace lunvek
