/*
 * Finds the first malformed UTF-8 sequence, so that decode_at can afterwards read the text without
 * validating it.
 */
#include "lex/char_class.h"

#include <string_view>

namespace lunvek::lexing {

std::size_t first_invalid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
      ++pos;
      continue;
    }
    std::size_t size = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
      min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
      min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4;
      min = 0x10000;
    } else {
      return pos;
    }
    if (pos + size > text.size()) return pos;
    // The mask drops the length bits: for three bytes 0x7F >> 3 leaves 0x0F.
    char32_t value = lead & (0x7F >> size);
    for (std::size_t i = 1; i < size; ++i) {
      auto next = static_cast<unsigned char>(text[pos + i]);
      if ((next & 0xC0) != 0x80) return pos;
      value = (value << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800.
    if (value < min || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return pos;
    }
    pos += size;
  }
  return text.size();
}

}  // namespace lunvek::lexing
