#include "lex/literal_check.h"

#include <optional>
#include <string>
#include <string_view>

#include "lex/char_class.h"

namespace lunvek::lexing {
namespace {

bool is_byte_mode(QuoteMode mode) {
  return mode == QuoteMode::byte || mode == QuoteMode::byte_string ||
         mode == QuoteMode::raw_byte_string;
}

bool is_single_quoted(QuoteMode mode) {
  return mode == QuoteMode::character || mode == QuoteMode::byte;
}

bool is_raw(QuoteMode mode) {
  return mode == QuoteMode::raw_string || mode == QuoteMode::raw_byte_string ||
         mode == QuoteMode::raw_c_string;
}

bool is_c_mode(QuoteMode mode) {
  return mode == QuoteMode::c_string || mode == QuoteMode::raw_c_string;
}

const char* non_ascii_message(QuoteMode mode) {
  switch (mode) {
    case QuoteMode::byte:
      return "non-ASCII character in byte literal";
    case QuoteMode::raw_byte_string:
      return "non-ASCII character in raw byte string literal";
    default:
      return "non-ASCII character in byte string literal";
  }
}

constexpr const char* c_nul_message =
    "null characters in C string literals are not supported";

// Reads one escape starting at the backslash at `pos`.
class EscapeReader {
 public:
  EscapeReader(QuoteMode mode, std::string_view source, std::uint32_t end)
      : mode_(mode), source_(source), end_(end) {}

  struct Escape {
    char32_t value = 0;
    std::uint32_t next = 0;     // offset just past the escape
    bool continuation = false;  // a backslash-newline, producing nothing
  };

  std::optional<LexError> read(std::uint32_t pos, Escape& escape) const {
    std::uint32_t at = pos + 1;
    if (at >= end_) return fault("invalid trailing slash in literal", pos);
    char32_t c = peek(at).value;
    escape.next = at + 1;
    switch (c) {
      case 'n':
        escape.value = '\n';
        return std::nullopt;
      case 'r':
        escape.value = '\r';
        return std::nullopt;
      case 't':
        escape.value = '\t';
        return std::nullopt;
      case '\\':
      case '\'':
      case '"':
        escape.value = c;
        return std::nullopt;
      case '0':
        escape.value = 0;
        return std::nullopt;
      case 'x':
        return read_hex(pos, escape);
      case 'u':
        return read_unicode(pos, escape);
      case '\n':
      case '\r':
        if (!is_single_quoted(mode_) &&
            (c == '\n' || (at + 1 < end_ && source_[at + 1] == '\n'))) {
          escape.continuation = true;
          std::uint32_t next = at;
          while (next < end_ &&
                 (source_[next] == ' ' || source_[next] == '\t' ||
                  source_[next] == '\n' || source_[next] == '\r')) {
            ++next;
          }
          escape.next = next;
          return std::nullopt;
        }
        [[fallthrough]];
      default:
        return fault(
            std::string(is_byte_mode(mode_) ? "unknown byte escape: `"
                                            : "unknown character escape: `") +
                display_char(c) + "`",
            pos);
    }
  }

 private:
  [[nodiscard]] CodePoint peek(std::uint32_t at) const {
    return at < end_ ? decode_at(source_, at) : CodePoint{};
  }

  static std::optional<LexError> fault(std::string message,
                                       std::uint32_t offset) {
    return LexError{std::move(message), offset};
  }

  std::optional<LexError> read_hex(std::uint32_t pos, Escape& escape) const {
    char32_t value = 0;
    std::uint32_t at = pos + 2;
    for (int digit = 0; digit < 2; ++digit, ++at) {
      if (at >= end_)
        return fault("numeric character escape is too short", pos);
      CodePoint c = peek(at);
      if (!is_hex_digit(c.value)) {
        return fault("invalid character in numeric character escape: `" +
                         display_char(c.value) + "`",
                     pos);
      }
      value = value * 16 + hex_value(c.value);
    }
    bool wide = is_byte_mode(mode_) || is_c_mode(mode_);
    if (!wide && value > 0x7F) return fault("out of range hex escape", pos);
    escape.value = value;
    escape.next = at;
    return std::nullopt;
  }

  std::optional<LexError> read_unicode(std::uint32_t pos,
                                       Escape& escape) const {
    if (is_byte_mode(mode_)) return fault("unicode escape in byte string", pos);
    std::uint32_t at = pos + 2;
    if (at >= end_ || source_[at] != '{') {
      return fault("incorrect unicode escape sequence", pos);
    }
    ++at;
    if (at < end_ && source_[at] == '}')
      return fault("empty unicode escape", pos);
    if (at < end_ && source_[at] == '_') {
      return fault("invalid start of unicode escape: `_`", pos);
    }
    char32_t value = 0;
    int digits = 0;
    while (true) {
      if (at >= end_) return fault("unterminated unicode escape", pos);
      CodePoint c = peek(at);
      at += c.size;
      if (c.value == '}') break;
      if (c.value == '_') continue;
      if (!is_hex_digit(c.value)) {
        return fault("invalid character in unicode escape: `" +
                         display_char(c.value) + "`",
                     pos);
      }
      // Past six digits the value is wrong anyway; stop growing it.
      if (++digits <= 6) value = value * 16 + hex_value(c.value);
    }
    if (digits > 6) return fault("overlong unicode escape", pos);
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return fault("invalid unicode character escape", pos);
    }
    escape.value = value;
    escape.next = at;
    return std::nullopt;
  }

  static char32_t hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
  }

  QuoteMode mode_;
  std::string_view source_;
  std::uint32_t end_;
};

std::optional<LexError> check_raw_body(QuoteMode mode, std::string_view source,
                                       std::uint32_t begin, std::uint32_t end) {
  std::uint32_t pos = begin;
  while (pos < end) {
    CodePoint c = decode_at(source, pos);
    if (c.value == '\r' && !(pos + 1 < end && source[pos + 1] == '\n')) {
      return LexError{"bare CR not allowed in raw string", pos};
    }
    if (mode == QuoteMode::raw_byte_string && c.value >= 0x80) {
      return LexError{non_ascii_message(mode), pos};
    }
    if (mode == QuoteMode::raw_c_string && c.value == 0) {
      return LexError{c_nul_message, pos};
    }
    pos += c.size;
  }
  return std::nullopt;
}

}  // namespace

std::string display_char(char32_t c) {
  static const char hex[] = "0123456789abcdef";
  if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      break;
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), hex[c & 15]);
    c >>= 4;
  } while (c != 0);
  return "\\u{" + digits + "}";
}

std::optional<LexError> check_quoted_body(QuoteMode mode,
                                          std::string_view source,
                                          std::uint32_t begin,
                                          std::uint32_t end) {
  if (is_raw(mode)) return check_raw_body(mode, source, begin, end);
  EscapeReader reader(mode, source, end);
  bool single = is_single_quoted(mode);
  int units = 0;
  std::uint32_t pos = begin;
  while (pos < end) {
    if (single && units == 1) {
      return LexError{mode == QuoteMode::byte
                          ? "byte literal may only contain one byte"
                          : "character literal may only contain one codepoint",
                      begin};
    }
    CodePoint c = decode_at(source, pos);
    if (c.value == '\\') {
      EscapeReader::Escape escape;
      if (auto error = reader.read(pos, escape)) return error;
      if (is_c_mode(mode) && !escape.continuation && escape.value == 0) {
        return LexError{c_nul_message, pos};
      }
      pos = escape.next;
      if (escape.continuation) continue;
      ++units;
      continue;
    }
    bool crlf = c.value == '\r' && pos + 1 < end && source[pos + 1] == '\n';
    if (single && (c.value == '\n' || c.value == '\r' || c.value == '\t' ||
                   c.value == '\'')) {
      return LexError{
          std::string(mode == QuoteMode::byte
                          ? "byte constant must be escaped: `"
                          : "character constant must be escaped: `") +
              display_char(c.value) + "`",
          pos};
    }
    if (c.value == '\r' && !crlf) {
      return LexError{"bare CR not allowed in string, use \\r instead", pos};
    }
    if (is_byte_mode(mode) && c.value >= 0x80) {
      return LexError{non_ascii_message(mode), pos};
    }
    if (is_c_mode(mode) && c.value == 0) return LexError{c_nul_message, pos};
    pos += c.size;
    ++units;
  }
  if (single && units == 0) {
    return LexError{mode == QuoteMode::byte ? "empty byte literal"
                                            : "empty character literal",
                    begin};
  }
  return std::nullopt;
}

}  // namespace lunvek::lexing
