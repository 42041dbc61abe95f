#include "host/literal_kind.h"

namespace lunvek {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool starts_with(Text text, Text prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A raw literal's body after its prefix: `#`s, then the opening quote.
bool is_raw_body(Text rest) {
  std::size_t i = 0;
  while (i < rest.size() && rest[i] == '#') ++i;
  return i < rest.size() && rest[i] == '"';
}

// Decimal numbers are floats when they have a fraction, an exponent or a
// float suffix; radix-prefixed numbers are always integers (`0x1f32` is hex).
LiteralKind number_kind(Text text) {
  if (text.size() > 1 && text[0] == '0' &&
      (text[1] == 'x' || text[1] == 'o' || text[1] == 'b')) {
    return LiteralKind::integer;
  }
  std::size_t i = 0;
  while (i < text.size() && (is_digit(text[i]) || text[i] == '_')) ++i;
  if (i < text.size() && text[i] == '.') return LiteralKind::floating;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < text.size() && text[j] == '_') ++j;
    if (j < text.size() && is_digit(text[j])) return LiteralKind::floating;
  }
  Text suffix = text.substr(i);
  return suffix == "f32" || suffix == "f64" ? LiteralKind::floating
                                            : LiteralKind::integer;
}

// The kind of a non-empty unsigned literal, or nothing for a form the core
// does not read.
Option<LiteralKind> known_kind_of(Text text) {
  if (text[0] == '"') return LiteralKind::string;
  if (text[0] == '\'') return LiteralKind::character;
  if (is_digit(text[0])) return number_kind(text);
  if (starts_with(text, "b\"")) return LiteralKind::byte_string;
  if (starts_with(text, "b'")) return LiteralKind::byte;
  if (starts_with(text, "c\"")) return LiteralKind::c_string;
  if (starts_with(text, "r") && is_raw_body(text.substr(1))) {
    return LiteralKind::raw_string;
  }
  if (starts_with(text, "br") && is_raw_body(text.substr(2))) {
    return LiteralKind::raw_byte_string;
  }
  if (starts_with(text, "cr") && is_raw_body(text.substr(2))) {
    return LiteralKind::raw_c_string;
  }
  return nothing;
}

}  // namespace

Option<LiteralKind> literal_kind_of(Text text) {
  if (text.empty()) return nothing;
  if (text[0] == '-') {
    // The compiler negates numbers only.
    text.remove_prefix(1);
    if (text.empty() || !is_digit(text[0])) return nothing;
    return number_kind(text);
  }
  // The compiler keeps some forms it refuses as literals (`#"x"#`, `##` since
  // edition 2024) and may add forms; the core hands them back unread.
  return known_kind_of(text).value_or(LiteralKind::unrecognised);
}

}  // namespace lunvek
