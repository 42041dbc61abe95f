// The text host's lexer: Rust source text to token trees, as the compiler
// hands them to a proc macro (lifetimes as a joint `'` and an identifier, doc
// comments as `doc` attributes, groups with open and close spans).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tokens/token_buffer.h"

namespace lunvek {

// Where each span id of one lexed source points. Span id 0 stays the call
// site; the lexer hands out ids from 1.
class SourceMap {
 public:
  struct Location {
    std::uint32_t line = 0;    // 1-based
    std::uint32_t column = 0;  // 1-based, in characters
  };

  explicit SourceMap(std::string_view source);
  SpanId add(std::uint32_t begin, std::uint32_t end);
  // Byte range of a span; call site and unknown ids give {0, 0}.
  [[nodiscard]] std::uint32_t begin(SpanId span) const;
  [[nodiscard]] std::uint32_t end(SpanId span) const;
  [[nodiscard]] Location location(std::uint32_t byte_offset) const;
  [[nodiscard]] std::string_view line_text(std::uint32_t line) const;
  [[nodiscard]] std::string_view source() const { return source_; }

 private:
  std::string_view source_;
  std::vector<std::uint32_t> line_starts_;
  std::vector<std::uint32_t> begins_;
  std::vector<std::uint32_t> ends_;
};

struct LexError {
  std::string message;
  std::uint32_t offset = 0;  // byte offset of the fault
};

struct LexResult {
  bool ok = false;
  TokenRange tokens;  // the top-level token trees
  LexError error;
};

struct LexOptions {
  // Edition 2021 and later reserve `prefix#`, `prefix"` and `prefix'`;
  // older editions read them as separate tokens.
  bool reserved_prefixes = true;
};

// Lexes `source` into `buffer`, recording spans in `map` (which must have
// been made for the same source). Never throws on bad input.
LexResult lex(std::string_view source, TokenBuffer& buffer, SourceMap& map,
              LexOptions options = {});

}  // namespace lunvek
