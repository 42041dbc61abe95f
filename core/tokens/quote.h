// Building output tokens. `quote` reads a template written as the Rust token
// sequence it emits, with named holes `$name` standing for pieces spliced in:
//
//   quote(buffer, out, "#[inline(always)] $attrs $vis fn $name ( $params )",
//         {{"attrs", attrs}, {"vis", vis}, {"name", name}, {"params",
//         params}});
//
// A hole may appear more than once; every hole must be given a piece, by
// name, in any order (a missing one ends the call as an internal error).
// Templates and hole names are string literals: a template is checked when
// the core is compiled (Template), read once per thread and found again by
// its address.
// Template tokens carry the call-site span. Adjacent punctuation characters
// are joined (`::`, `->`); whitespace separates. Template identifiers must be
// plain ASCII identifiers; template literals are not supported.
#pragma once

#include <initializer_list>

#include "tokens/ident_chars.h"
#include "tokens/text.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// What is wrong with a template's text, or null when it reads: its
// delimiters nest and match, each `$` starts a hole name, identifiers are
// plain ASCII, and every other character is Rust punctuation.
//
// Every build of the core runs this over each of its templates, in the
// compiler's constant evaluator, which is slow: one pass over the
// characters, with the closers the open delimiters await on a stack.
constexpr const char* template_fault(Text tmpl) {
  // Templates nest a few delimiters deep.
  constexpr std::size_t max_depth = 32;
  char closers[max_depth] = {};
  std::size_t depth = 0;
  const char* end = tmpl.data() + tmpl.size();
  for (const char* at = tmpl.data(); at != end; ++at) {
    char c = *at;
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '\n' || c == '\t') continue;
    if (c == '$') {
      if (at + 1 == end || !is_ascii_ident_continue(at[1])) {
        return "a `$` without a hole name";
      }
      while (at + 1 != end && is_ascii_ident_continue(at[1])) ++at;
    } else if (is_ascii_ident_start(c)) {
      while (at + 1 != end && is_ascii_ident_continue(at[1])) ++at;
    } else if (c >= '0' && c <= '9') {
      return "a number: templates hold no literals";
    } else if (c == '"' || c == '\'' || c == '\\' || c == '`') {
      return "a quote or backslash: templates hold no literals";
    } else if (byte < 0x21 || byte > 0x7e) {
      return "a character that is not ASCII punctuation";
    } else if (c == '(' || c == '[' || c == '{') {
      if (depth == max_depth) return "delimiters nested too deep";
      closers[depth++] = c == '(' ? ')' : c == '[' ? ']' : '}';
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) return "a closing delimiter that closes nothing";
      if (closers[--depth] != c) return "delimiters that do not match";
    }
  }
  return depth == 0 ? nullptr : "an opening delimiter never closed";
}

namespace detail {
// Never defined: a template that does not read calls it while the core is
// compiled, which stops the build with the fault in the compiler's message.
void template_does_not_read(const char* fault);
}  // namespace detail

// A template's text, checked by template_fault when the core is compiled:
// every template is a string literal, so one that does not read is a build
// error rather than a failed macro call. LUNVEK_NO_SOURCE_CHECKS (see
// build.rs) leaves the check to the repository's own builds.
class Template {
 public:
  consteval Template(const char* text)  // NOLINT(google-explicit-constructor)
      : text_(text) {
#ifndef LUNVEK_NO_SOURCE_CHECKS
    if (const char* fault = template_fault(text_)) {
      detail::template_does_not_read(fault);
    }
#endif
  }
  constexpr Text text() const { return text_; }

 private:
  Text text_;
};

// A piece of output to splice into a template: a run of token ids.
struct Piece {
  const TokenId* data = nullptr;
  std::size_t size = 0;

  Piece() = default;
  Piece(const TokenStream& stream)  // NOLINT(google-explicit-constructor)
      : data(stream.data()), size(stream.size()) {}
  Piece(const TokenId& id)  // NOLINT(google-explicit-constructor)
      : data(&id), size(id == no_token ? 0 : 1) {}
  Piece(Slice<const TokenId> ids)  // NOLINT(google-explicit-constructor)
      : data(ids.data()), size(ids.size()) {}
};

// A piece with the name of the hole it fills.
struct Hole {
  Text name;
  Piece piece;
};

void quote(TokenBuffer& buffer, TokenStream& out, Template tmpl,
           std::initializer_list<Hole> holes = {});

// Builds an identifier from generated text. Invalid ASCII text ends the call
// (CallAborted) with "`\"TEXT\"` is not a valid identifier"; text holding
// any non-ASCII character is left for the host to judge.
TokenId make_ident(TokenBuffer& buffer, Text text, SpanId span);

// Whether ASCII-only `text` is a valid identifier; non-ASCII text counts as
// valid here (the host decides).
bool is_valid_ident_text(Text text);

// A group around `contents`, all three spans set to `span`.
TokenId make_group(TokenBuffer& buffer, Delimiter delimiter,
                   Slice<const TokenId> contents, SpanId span = call_site_span);

// A plain string literal whose value is `value`, escaped as needed.
TokenId make_string_literal(TokenBuffer& buffer, Text value, SpanId span);

// `value` written as a Rust string literal body with quotes and escapes, as
// `{:?}` writes a str.
String quoted_string(Text value);

}  // namespace lunvek
