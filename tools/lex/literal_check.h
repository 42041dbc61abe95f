// Checks the body of a quoted literal the way the compiler's unescaper does,
// so that text the compiler would refuse is refused here too. The lexer has
// already found where the literal ends; this only judges what is inside.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lex/lexer.h"

namespace lunvek::lexing {

enum class QuoteMode : std::uint8_t {
  character,
  byte,
  string,
  byte_string,
  c_string,
  raw_string,
  raw_byte_string,
  raw_c_string,
};

// The body is source[begin, end): the text between the quotes.
std::optional<LexError> check_quoted_body(QuoteMode mode,
                                          std::string_view source,
                                          std::uint32_t begin,
                                          std::uint32_t end);

// A character as the compiler shows it inside backticks in a message.
std::string display_char(char32_t c);

}  // namespace lunvek::lexing
