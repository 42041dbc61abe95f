// The ASCII characters of identifiers. The core checks these itself; a name
// with other characters is left to the host, which knows Unicode's tables.
#pragma once

namespace lunvek {

constexpr bool is_ascii_ident_start(char32_t c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_ident_continue(char32_t c) {
  return is_ascii_ident_start(c) || (c >= '0' && c <= '9');
}

}  // namespace lunvek
