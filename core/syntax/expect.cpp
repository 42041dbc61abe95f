/*
 * Builds parse errors from what was tried. A `Lookahead` holds a copy of the cursor, and each peek
 * adds an expectation before testing the token, so `error()` can word the message from that list.
 * The `expect_*` helpers for a single token run one such peek and move the caller's cursor only on
 * a match; on failure it stays where it was. The two end checks word their own messages, as they
 * have no alternatives to list.
 */
#include "syntax/expect.h"

#include <utility>

#include "syntax/keywords.h"

namespace lunvek {

// A group's `span` covers all of it, so the opening delimiter is used to keep the error on the
// spot where something else should stand.
SpanId expected_span(const TokenBuffer& buffer, TokenId token) {
  const Token& t = buffer[token];
  return t.kind == TokenKind::group ? t.open_span : t.span;
}

SpanId unexpected_span(const TokenBuffer& buffer, TokenId token) {
  return buffer[token].span;
}

Text delimiter_name(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::parenthesis:
      return "parentheses";
    case Delimiter::bracket:
      return "square brackets";
    case Delimiter::brace:
      return "curly braces";
    case Delimiter::none:
      break;
  }
  return "invisible group";
}

namespace {

String in_backticks(Text text) {
  String out = "`";
  out += text;
  out += '`';
  return out;
}

}  // namespace

// `no_token` is refused before the buffer is indexed with it.
bool is_string_literal(const TokenBuffer& buffer, TokenId token) {
  if (token == no_token || buffer[token].kind != TokenKind::literal) {
    return false;
  }
  LiteralKind kind = buffer[token].literal_kind();
  return kind == LiteralKind::string || kind == LiteralKind::raw_string;
}

bool Lookahead::keyword(Text text) {
  add({text, true, false});
  return cursor_.is_ident(text);
}

bool Lookahead::punct(Text chars) {
  add({chars, true, true});
  return cursor_.is_punct(chars);
}

bool Lookahead::name() {
  // The same text as in `any_ident()`, so trying both at one position lists "identifier" once.
  add("identifier");
  return is_name(cursor_);
}

bool Lookahead::any_ident() {
  add("identifier");
  return cursor_.is_any_ident();
}

bool Lookahead::string_literal() {
  add("string literal");
  return is_string_literal(cursor_.buffer(), cursor_.peek());
}

bool Lookahead::group(Delimiter delimiter) {
  add(delimiter_name(delimiter));
  return cursor_.is_group(delimiter);
}

void Lookahead::add(Text written, bool punctuation) {
  add({written, false, punctuation});
}

void Lookahead::add(Expected expected) {
  // Keeps each alternative once, in the order first tried. When both entries have the same
  // backtick flag their raw texts decide; otherwise the rendered forms are compared, so a text
  // passed with its backticks already in it matches the same punctuation added by `punct()`. The
  // entry already there keeps its punctuation flag.
  for (const Expected& seen : tried_) {
    bool same = seen.backticks == expected.backticks
                    ? seen.text == expected.text
                    : seen.written() == expected.written();
    if (same) return;
  }
  tried_.push_back(expected);
}

String Lookahead::Expected::written() const {
  return backticks ? in_backticks(text) : String(text);
}

ErrorValue Lookahead::error() const {
  const TokenBuffer& buffer = cursor_.buffer();
  bool at_end = cursor_.at_end();
  // Nothing was tried, so there is no expectation to name, only the token or the end of the input.
  if (tried_.empty()) {
    if (at_end)
      return ErrorValue::at(cursor_.scope_end(), "unexpected end of input");
    return ErrorValue::at(unexpected_span(buffer, cursor_.peek()),
                          "unexpected token");
  }
  String list;
  if (tried_.size() == 1) {
    list = tried_[0].written();
  } else if (tried_.size() == 2) {
    list = tried_[0].written() + " or " + tried_[1].written();
  } else {
    // Three alternatives read "one of: `a`, `b`, identifier", with no "or" before the last.
    list = "one of: ";
    for (std::size_t i = 0; i < tried_.size(); ++i) {
      if (i > 0) list += ", ";
      list += tried_[i].written();
    }
  }
  if (!at_end) {
    return ErrorValue::at(expected_span(buffer, cursor_.peek()),
                          "expected " + list);
  }
  // Missing punctuation reads the same whether or not the input ended.
  bool all_punctuation = true;
  // One alternative that is not punctuation brings the prefix back. At the end of the input, `,`
  // and `;` give "expected `,` or `;`", while `;` and curly braces give "unexpected end of input,
  // expected `;` or curly braces".
  for (const Expected& seen : tried_) {
    all_punctuation &= seen.punctuation;
  }
  return ErrorValue::at(
      cursor_.scope_end(),
      (all_punctuation ? "expected " : "unexpected end of input, expected ") +
          list);
}

// Does not test the cursor against `written`: the caller has already decided that the parse
// failed.
ErrorValue expected_here(const Cursor& cursor, Text written, bool punctuation) {
  Lookahead lookahead(cursor);
  lookahead.add(written, punctuation);
  return lookahead.error();
}

Result<TokenId> expect_keyword(Cursor& cursor, Text text) {
  Lookahead lookahead(cursor);
  if (!lookahead.keyword(text)) return lookahead.error();
  return cursor.next();
}

Result<TokenId> expect_punct(Cursor& cursor, Text chars) {
  Lookahead lookahead(cursor);
  if (!lookahead.punct(chars)) return lookahead.error();
  // Read before advancing, since the cursor then moves one token per character: `->` takes two
  // steps and the `-` is returned.
  TokenId first = cursor.peek();
  cursor.advance(static_cast<std::uint32_t>(chars.size()));
  return first;
}

Result<TokenId> expect_name(Cursor& cursor) {
  Lookahead lookahead(cursor);
  if (!lookahead.name()) return lookahead.error();
  return cursor.next();
}

Result<TokenId> expect_group(Cursor& cursor, Delimiter delimiter) {
  Lookahead lookahead(cursor);
  if (!lookahead.group(delimiter)) return lookahead.error();
  return cursor.next();
}

Result<TokenId> expect_string_literal(Cursor& cursor) {
  Lookahead lookahead(cursor);
  if (!lookahead.string_literal()) return lookahead.error();
  return cursor.next();
}

Status expect_end(const Cursor& cursor) {
  if (cursor.at_end()) return nothing;
  return ErrorValue::at(unexpected_span(cursor.buffer(), cursor.peek()),
                        "unexpected token");
}

Status expect_group_end(const Cursor& cursor, Delimiter delimiter) {
  // Being at the end is the success case, and `nothing` means no error.
  if (cursor.at_end()) return nothing;
  const char* close = delimiter == Delimiter::parenthesis ? "`)`"
                      : delimiter == Delimiter::bracket   ? "`]`"
                                                          : "`}`";
  return ErrorValue::at(unexpected_span(cursor.buffer(), cursor.peek()),
                        String("unexpected token, expected ") + close);
}

}  // namespace lunvek
