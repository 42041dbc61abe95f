// Helpers the checks share: a structural description of token trees for
// comparing two streams, and lexing a piece of the fuzz input.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lex/lexer.h"
#include "tokens/token_buffer.h"

namespace lunvek::fuzz {

struct DescribeOptions {
  // Include span ids (a group's whole span only: a host keeps just that for
  // a group it builds).
  bool spans = false;
  // Describe a none-delimited group as its contents, as text prints it.
  bool flatten_none_groups = false;
};

// One line per token, groups opened and closed; walks with an explicit
// stack. Spacing is described as text can show it: a joint punct counts as
// joint only before another punct (or, for `'`, before an identifier).
std::string describe(TokenBuffer& buffer, std::span<const TokenId> ids,
                     DescribeOptions options = {});

// A lexed piece of text; the source map points into `text`, which it owns.
struct Lexed {
  std::unique_ptr<std::string> text;
  std::unique_ptr<SourceMap> map;
  LexResult result;
};

Lexed lex_text(std::string_view text, TokenBuffer& buffer);

// Whether every byte is below 0x80.
bool is_ascii(std::string_view text);

}  // namespace lunvek::fuzz
