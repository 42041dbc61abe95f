// Numeric literals: where one ends and whether the compiler would take it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lex/lexer.h"

namespace lunvek::lexing {

struct ScannedNumber {
  std::uint32_t end = 0;  // past the suffix
  bool is_float = false;
  std::optional<LexError> error;
};

// Reads the number starting with the digit at `begin`. Like the compiler's
// lexer it stops before a `.` that starts `..`, a field or a method
// (`1..2`, `1.max(2)`), but takes `1.` and the `0.1` of `t.0.1` whole.
ScannedNumber scan_number(std::string_view source, std::uint32_t begin);

}  // namespace lunvek::lexing
