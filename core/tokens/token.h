// The token model shared by every subsystem: token trees stored in one flat
// buffer, addressed by 32-bit ids, each carrying an opaque span id.
#pragma once

#include <cstdint>

namespace lunvek {

// Index of a token in its TokenBuffer.
using TokenId = std::uint32_t;
inline constexpr TokenId no_token = UINT32_MAX;

// Opaque source position handed out by the host. The core copies span ids but
// never looks inside them; id 0 always means the macro's call site.
using SpanId = std::uint32_t;
inline constexpr SpanId call_site_span = 0;

// A span id with this bit set stands where the id without it does, but its
// paths resolve as the macro crate's edition reads them: `::core` then names
// the crate `core` even in an edition 2015 crate, where the user's own span
// would look for a module `core` at its root. Host ids stay below it.
inline constexpr SpanId macro_site_bit = 0x80000000U;

// The call site needs no mark: the host's call-site span already reads
// paths as the macro's edition does.
inline constexpr SpanId at_macro_site(SpanId span) {
  return span == call_site_span ? span : span | macro_site_bit;
}
// The host's id the span stands at.
inline constexpr SpanId host_span(SpanId span) {
  return span & ~macro_site_bit;
}

// Index of the token the host gave us, so it can hand back its own original
// (with every span and flag it had) when we return the token untouched.
using Origin = std::uint32_t;
inline constexpr Origin no_origin = UINT32_MAX;

enum class TokenKind : std::uint8_t {
  ident,
  punct,
  literal,
  group,
  // A run of tokens the host kept on its side (the tail of a function body
  // past its inner attributes). Printed by handing the host's run back; never
  // looked into.
  opaque,
};

enum class Delimiter : std::uint8_t { parenthesis, bracket, brace, none };

enum class LiteralKind : std::uint8_t {
  string,
  raw_string,
  byte_string,
  raw_byte_string,
  c_string,
  raw_c_string,
  character,
  byte,
  integer,
  floating,
  // A host literal of a form none of the above matches, such as the guarded
  // string `#"x"#` the compiler keeps as a literal after refusing it. The
  // core never reads or makes one; it only hands it back untouched.
  unrecognised,
};

enum class Spacing : std::uint8_t { alone, joint };

// How much of a group's contents the buffer holds. `prefix` holds the leading
// inner attributes of a block followed by one opaque token for the rest.
enum class GroupLoad : std::uint8_t { none, prefix, full };

// One token tree node. Identifiers and literals hold their exact text in the
// buffer's text arena (a literal's text includes quotes, prefix and suffix; a
// raw identifier's text excludes `r#`, which `raw` records). A punctuation
// token's text is its one character. A group's contents are the ids
// children[first_child .. first_child + child_count) of its buffer; they are
// valid only once loaded (the buffer asks its loader on first use).
struct Token {
  TokenKind kind = TokenKind::punct;
  std::uint8_t sub = 0;   // Delimiter, LiteralKind or Spacing by kind
  bool raw = false;       // identifiers: written as `r#name`
  std::uint8_t load = 2;  // groups: a GroupLoad value
  std::uint32_t text = 0;
  std::uint32_t text_size = 0;
  SpanId span = call_site_span;  // a group's whole span
  SpanId open_span = call_site_span;
  SpanId close_span = call_site_span;
  std::uint32_t first_child = 0;
  std::uint32_t child_count = 0;
  Origin origin = no_origin;

  [[nodiscard]] Delimiter delimiter() const {
    return static_cast<Delimiter>(sub);
  }
  [[nodiscard]] LiteralKind literal_kind() const {
    return static_cast<LiteralKind>(sub);
  }
  [[nodiscard]] Spacing spacing() const { return static_cast<Spacing>(sub); }
  [[nodiscard]] GroupLoad load_state() const {
    return static_cast<GroupLoad>(load);
  }
};

}  // namespace lunvek
