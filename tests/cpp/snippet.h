// Test fixture: a Rust snippet lexed into a buffer of its own, with ways to
// read back what the parser made of it.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "syntax/parse.h"

namespace lunvek::testing {

class Snippet {
 public:
  explicit Snippet(std::string_view text, GroupLoader* loader = nullptr)
      : source_(text), map_(source_), buffer_(loader) {
    LexResult result = lex(source_, buffer_, map_);
    EXPECT_TRUE(result.ok) << result.error.message;
    tokens_ = result.tokens;
  }
  Snippet(const Snippet&) = delete;
  Snippet& operator=(const Snippet&) = delete;

  TokenBuffer& buffer() { return buffer_; }
  TokenRange tokens() const { return tokens_; }
  TokenStream input() const {
    auto ids = buffer_.ids(tokens_);
    return {ids.begin(), ids.end()};
  }
  Cursor cursor() { return Cursor(buffer_, tokens_, call_site_span); }
  std::string at(SpanId span) const {
    if (span == call_site_span) return "<call site>";
    return source_.substr(map_.begin(span), map_.end(span) - map_.begin(span));
  }
  // The source text from the first to the last token of `range`.
  std::string text(TokenRange range) {
    if (range.empty()) return "";
    SpanId first = buffer_[buffer_.child(range.begin)].span;
    SpanId last = buffer_[buffer_.child(range.end - 1)].span;
    return source_.substr(map_.begin(first),
                          map_.end(last) - map_.begin(first));
  }
  std::string text(TokenId id) {
    return id == no_token ? "" : at(buffer_[id].span);
  }

  // Token texts separated by spaces, groups written with their delimiters;
  // spacing is left out so generated and lexed tokens compare alike.
  std::string words(std::span<const TokenId> ids) {
    std::string out;
    for (TokenId id : ids) {
      if (!out.empty()) out += ' ';
      const Token& token = buffer_[id];
      if (token.kind != TokenKind::group) {
        out += buffer_.text(id);
        continue;
      }
      static const char* const open[] = {"(", "[", "{", ""};
      static const char* const close[] = {")", "]", "}", ""};
      auto d = static_cast<int>(token.delimiter());
      std::string inner = words(buffer_.ids(buffer_.contents(id)));
      out += std::string(open[d]) + inner + close[d];
    }
    return out;
  }
  std::string words(TokenRange range) { return words(buffer_.ids(range)); }
  std::string words(TokenId id) {
    return id == no_token ? "" : words(std::span<const TokenId>(&id, 1));
  }

  Item item() {
    Result<Item> item = parse_whole_item(cursor());
    EXPECT_TRUE(item.ok()) << item.error().message << " at "
                           << at(item.error().start);
    return item.ok() ? item.take() : Item{};
  }

 private:
  std::string source_;
  SourceMap map_;
  TokenBuffer buffer_;
  TokenRange tokens_;
};

// An error expected of a source: its message and where it points.
struct MessageCase {
  const char* source;
  std::string message;
  const char* at;            // the source text of the error's start span
  const char* to = nullptr;  // of its end span, when it has one of its own
};

inline void expect_error(Snippet& snippet, const ErrorValue& error,
                         const MessageCase& expected) {
  EXPECT_EQ(std::string_view(error.message), expected.message);
  EXPECT_EQ(snippet.at(error.start), expected.at);
  if (expected.to == nullptr) {
    EXPECT_EQ(error.start, error.end);
  } else {
    EXPECT_EQ(snippet.at(error.end), expected.to);
  }
}

}  // namespace lunvek::testing
