// Building output tokens. `quote` reads a template written as the Rust token
// sequence it emits, with named holes `$name` standing for pieces spliced in:
//
//   quote(buffer, out, "#[inline(always)] $attrs $vis fn $name ( $params )",
//         {{"attrs", attrs}, {"vis", vis}, {"name", name}, {"params",
//         params}});
//
// A hole may appear more than once; every hole must be given a piece, by
// name, in any order (a missing one ends the call as an internal error).
// Templates and hole names are string literals: a template is read once per
// thread and found again by its address.
// Template tokens carry the call-site span. Adjacent punctuation characters
// are joined (`::`, `->`); whitespace separates. Template identifiers must be
// plain ASCII identifiers; template literals are not supported.
#pragma once

#include <initializer_list>

#include "tokens/text.h"
#include "tokens/token_buffer.h"

namespace lunvek {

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

void quote(TokenBuffer& buffer, TokenStream& out, Text tmpl,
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
