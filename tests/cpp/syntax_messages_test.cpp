// The parser's error messages and spans: the shapes every "expected ..."
// takes, the whole-stream parses of an item, a module and a string literal,
// and the messages for item syntax the parser refuses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core_printing.h"
#include "lex/lexer.h"
#include "snippet.h"
#include "syntax/expect.h"
#include "syntax/parse.h"

namespace lunvek {
namespace {

using testing::expect_error;
using testing::MessageCase;
using testing::Snippet;

// A Lookahead collects the alternatives it is asked about, and error() words them by their number:
// one stands alone, two are joined by `or`, and three or more follow `one of:` in the order they
// were asked.
TEST(Lookahead, WritesOneTwoOrManyAlternatives) {
  Snippet snippet("x ()");
  Cursor cursor = snippet.cursor();
  // Asking does not move the cursor, so several Lookaheads can be built from it and all of them
  // report `x`.
  Lookahead one(cursor);
  one.keyword("mod");
  // expect_error compares only the message and the spans, so the source member of the expected
  // case has no part in the checks of this test.
  expect_error(snippet, one.error(), {"", "expected `mod`", "x"});
  Lookahead two(cursor);
  two.punct(";");
  two.group(Delimiter::brace);
  expect_error(snippet, two.error(), {"", "expected `;` or curly braces", "x"});
  Lookahead three(cursor);
  three.string_literal();
  three.group(Delimiter::bracket);
  three.group(Delimiter::parenthesis);
  expect_error(snippet, three.error(),
               {"",
                "expected one of: string literal, square brackets, "
                "parentheses",
                "x"});
  // With no alternatives there is nothing to name, and the message falls back to the plain
  // `unexpected token`.
  Lookahead none(cursor);
  expect_error(snippet, none.error(), {"", "unexpected token", "x"});

  cursor.advance();  // a group: "expected" points at its opening delimiter
  Lookahead at_group(cursor);
  at_group.name();
  expect_error(snippet, at_group.error(), {"", "expected identifier", "("});
}

TEST(Lookahead, AtTheEndPrefixesAllButPunctuation) {
  Snippet snippet("");
  // A top-level stream has no closing delimiter to point at, so errors at its end take the span
  // the cursor was built with, here the call site.
  Cursor cursor = snippet.cursor();
  Lookahead word(cursor);
  word.string_literal();
  expect_error(
      snippet, word.error(),
      {"", "unexpected end of input, expected string literal", "<call site>"});
  // When punctuation is all that was asked for, the message leaves out `unexpected end of input`,
  // and only the span tells that the input ran out.
  Lookahead comma(cursor);
  comma.punct(",");
  expect_error(snippet, comma.error(), {"", "expected `,`", "<call site>"});
  // One alternative that is not punctuation is enough to bring the prefix back, here the braces
  // beside the `;`.
  Lookahead mixed(cursor);
  mixed.punct(";");
  mixed.group(Delimiter::brace);
  expect_error(snippet, mixed.error(),
               {"", "unexpected end of input, expected `;` or curly braces",
                "<call site>"});
  Lookahead none(cursor);
  expect_error(snippet, none.error(),
               {"", "unexpected end of input", "<call site>"});
}

TEST(ExpectEnd, LeftOverTokensInAStreamOrAGroup) {
  Snippet snippet("a (b c) [d] {e}");
  Cursor cursor = snippet.cursor();
  cursor.advance();
  // The result is dereferenced at once because a token is known to be left over. A leftover group
  // is reported with its whole text `(b c)`, unlike a failed Lookahead, which points only at the
  // opening delimiter.
  expect_error(snippet, *expect_end(cursor), {"", "unexpected token", "(b c)"});
  // The inner cursor walks the contents of the group by itself; the outer one stays on the group.
  Cursor paren = Cursor::inside(snippet.buffer(), cursor.peek());
  paren.advance();
  expect_error(snippet, *expect_group_end(paren, Delimiter::parenthesis),
               {"", "unexpected token, expected `)`", "c"});
  // The delimiter argument only chooses the closing character named in the message. It is not
  // compared with the group the cursor is in, so one parenthesized group can serve for all three
  // wordings.
  EXPECT_EQ(expect_group_end(paren, Delimiter::bracket)->message,
            "unexpected token, expected `]`");
  EXPECT_EQ(expect_group_end(paren, Delimiter::brace)->message,
            "unexpected token, expected `}`");
  paren.advance();
  // With `b` and `c` both passed, the cursor is at the end of the group and there is no error to
  // return.
  EXPECT_FALSE(expect_group_end(paren, Delimiter::parenthesis).has_value());
}

TEST(StringLiteral, AcceptsExactlyOnePlainOrRawString) {
  // The raw string with a hash holds a quote of its own, so the literal must be taken as one token
  // and not end at the second quote.
  for (const char* source : {"\"avx2\"", "r\"avx2\"", "r#\"a\"b\"#", "\"\""}) {
    Snippet snippet(source);
    Result<TokenId> literal = parse_whole_string_literal(snippet.cursor());
    ASSERT_TRUE(literal.ok()) << source;
    // The token keeps its spelling, prefix, hashes and quotes included; nothing is unescaped at
    // this stage.
    EXPECT_EQ(snippet.buffer().text(*literal), source);
  }
}

TEST(StringLiteral, Messages) {
  // Two failures are covered: a first token that is no string literal, and a good literal with
  // something after it. `-1` is reported at `-` because the sign is a token of its own. A group in
  // first place is shown by its opening delimiter, but a leftover one by its full text.
  const MessageCase cases[] = {
      {"", "unexpected end of input, expected string literal", "<call site>"},
      {"avx2", "expected string literal", "avx2"},
      {"true", "expected string literal", "true"},
      {"b\"avx2\"", "expected string literal", "b\"avx2\""},
      {"c\"avx2\"", "expected string literal", "c\"avx2\""},
      {"'a'", "expected string literal", "'a'"},
      {"1.5", "expected string literal", "1.5"},
      {"-1", "expected string literal", "-"},
      {"(\"avx2\")", "expected string literal", "("},
      {"\"avx2\" \"fma\"", "unexpected token", "\"fma\""},
      {"\"avx2\",", "unexpected token", ","},
      {"\"avx2\" [x]", "unexpected token", "[x]"},
  };
  for (const MessageCase& c : cases) {
    // expect_error does its checks in a helper shared by many cases, so a failure would show the
    // helper's line; the trace adds which source was being parsed.
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Result<TokenId> literal = parse_whole_string_literal(snippet.cursor());
    // This must stop the test, since the next line reads an error that a successful result does
    // not have.
    ASSERT_FALSE(literal.ok());
    expect_error(snippet, literal.error(), c);
  }
}

TEST(StringLiteral, EndOfAGroupPointsAtItsClosingDelimiter) {
  Snippet snippet("for_target_feature()");
  Cursor cursor = snippet.cursor();
  cursor.advance();
  // The cursor is made from a group, and so the end of its input is the closing parenthesis
  // instead of the call site. An attribute or macro with empty arguments thus gets an error inside
  // its own text.
  Result<TokenId> literal = parse_whole_string_literal(
      Cursor::inside(snippet.buffer(), cursor.peek()));
  ASSERT_FALSE(literal.ok());
  expect_error(snippet, literal.error(),
               {"", "unexpected end of input, expected string literal", ")"});
}

TEST(WholeModule, Messages) {
  // Attributes, visibility and `unsafe` are passed over before `mod` is asked for, so the error
  // falls on the keyword that decides the kind of item: `pub unsafe fn f() {}` points at `fn`, not
  // at `pub`. After `mod`, the name and then the `;` or braces are required in turn.
  const MessageCase cases[] = {
      {"", "unexpected end of input, expected `mod`", "<call site>"},
      {"pub fn f() {}", "expected `mod`", "fn"},
      {"#[derive(Clone)] struct S;", "expected `mod`", "struct"},
      {"unsafe impl Send for S {}", "expected `mod`", "impl"},
      {"pub unsafe fn f() {}", "expected `mod`", "fn"},
      {"/// doc\npub(crate) trait T {}", "expected `mod`", "trait"},
      {"{}", "expected `mod`", "{"},
      {"mod", "unexpected end of input, expected identifier", "<call site>"},
      {"mod fn {}", "expected identifier", "fn"},
      {"mod m", "unexpected end of input, expected `;` or curly braces",
       "<call site>"},
      {"mod m (a)", "expected `;` or curly braces", "("},
      {"mod m; x", "unexpected token", "x"},
      {"mod m {} {}", "unexpected token", "{}"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Result<Item> mod = parse_whole_module(snippet.cursor());
    ASSERT_FALSE(mod.ok());
    expect_error(snippet, mod.error(), c);
  }
}

// An item of a module body that does not parse stands as its error, over
// the tokens up to where an item begins or one ended, and the items after
// it are read: what an editor shows of a half-typed signature.
std::string module_items(Snippet& snippet, const ModItem& mod) {
  std::string out;
  for (const Item& item : mod.items) {
    if (!out.empty()) out += " | ";
    // This is tested before the kind, because an item that was not read is known only by its range
    // and its error.
    if (item.unread) {
      out += "unread `" + snippet.words(item.range) +
             "`: " + std::string(std::string_view(item.unread->message)) +
             " at " + snippet.at(item.unread->start);
    } else if (item.kind == ItemKind::module && item.mod) {
      // Modules are opened recursively so that an unread item shows up inside the module that
      // holds it, with the items after that module still listed beside it.
      out += "mod {" + module_items(snippet, *item.mod) + "}";
    } else {
      out += snippet.words(item.range);
    }
  }
  return out;
}

TEST(WholeModule, AnItemThatDoesNotParseLeavesTheOthersRead) {
  struct Case {
    const char* source;
    const char* items;
  };
  // An unread item ends in one of two ways. With `b: )` in its parameters, `half` still runs
  // through its body `{ a }`, so that body is not taken for items. With nothing after `->`, it
  // stops before `pub`, where another item begins. `#[a] = ;` ends with its semicolon.
  const Case cases[] = {
      {"mod m { fn }",
       "unread `fn`: unexpected end of input, expected identifier at }"},
      {"mod m { mod n { struct } fn f() {} }",
       "mod {unread `struct`: unexpected end of input, expected `;` or curly "
       "braces at }} | fn f () {}"},
      {"mod m { fn half(a: u32, b: ) -> u32 { a } fn other() {} }",
       "unread `fn half (a : u32 , b :) - > u32 {a}`: unexpected end of "
       "input, expected type at ) | fn other () {}"},
      {"mod m { pub fn half(x: u32) -> pub fn other() {} }",
       "unread `pub fn half (x : u32) - >`: expected type at pub | pub fn "
       "other () {}"},
      {"mod m { fn half(x: ) -> impl Iterator<Item = u8> { x } struct S; }",
       "unread `fn half (x :) - > impl Iterator < Item = u8 > {x}`: "
       "unexpected end of input, expected type at ) | struct S ;"},
      {"mod m { #[a] = ; fn f() {} }",
       "unread `# [a] = ;`: expected item at = | fn f () {}"},
      {"mod m { fn half() -> u8 pub fn other() {} }",
       "unread `fn half () - > u8`: expected `where` or curly braces at pub | "
       "pub fn other () {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Result<Item> mod = parse_whole_module(snippet.cursor());
    // The module as a whole succeeds even though an item in it failed. An impl block differs:
    // `impl S { fn }` in the WholeItem cases fails the entire parse.
    ASSERT_TRUE(mod.ok()) << mod.error().message;
    EXPECT_EQ(module_items(snippet, *mod->mod), c.items);
  }
}

TEST(WholeItem, Messages) {
  // Several errors lie further on than the mistake. In `fn f(x u8)` the pattern runs on in search
  // of a `:`, so the error is at the closing parenthesis, while in `fn f(x, y: u8)` it stops at
  // the comma. `fn f<T()` likewise runs out of input looking for `>`. Such a missing punctuation
  // mark is reported without the end-of-input prefix, so the span is the only sign of it.
  const MessageCase cases[] = {
      {"", "unexpected end of input, expected item", "<call site>"},
      {"#[inline]", "unexpected end of input, expected item", "<call site>"},
      {"pub(crate)", "unexpected end of input, expected item", "<call site>"},
      {"let x = 1;", "expected item", "let"},
      {"42", "expected item", "42"},
      {"fn f() {} x", "unexpected token", "x"},
      {"struct S; (x)", "unexpected token", "(x)"},
      {"unsafe x", "expected one of: `fn`, `extern`, `impl`, `trait`, `mod`",
       "x"},
      {"async x", "expected one of: `unsafe`, `extern`, `fn`", "x"},
      // Attributes.
      {"# fn f() {}", "expected square brackets", "fn"},
      {"#[] fn f() {}", "unexpected end of input, expected identifier", "]"},
      {"#[a::] fn f() {}", "unexpected end of input, expected identifier", "]"},
      {"#[a b] fn f() {}", "unexpected token, expected `]`", "b"},
      {"#[a(x) = 1] fn f() {}", "unexpected token, expected `]`", "="},
      {"#[a(x) (y)] fn f() {}", "unexpected token, expected `]`", "(y)"},
      // Functions.
      {"fn (x: u8) {}", "expected identifier", "("},
      {"fn match() {}", "expected identifier", "match"},
      {"fn f", "unexpected end of input, expected parentheses", "<call site>"},
      {"fn f[] {}", "expected parentheses", "["},
      {"fn f()",
       "unexpected end of input, expected one of: `->`, `where`, curly "
       "braces, `;`",
       "<call site>"},
      {"fn f() -> u8",
       "unexpected end of input, expected one of: `where`, curly braces, `;`",
       "<call site>"},
      {"fn f() where T: X",
       "unexpected end of input, expected curly braces or `;`", "<call site>"},
      {"fn f() -> {}", "expected type", "{"},
      {"fn f<T() {}", "expected `>`", "<call site>"},
      {"fn f<T, 3>() {}", "expected one of: lifetime, identifier, `const`",
       "3"},
      {"fn f<const 3>() {}", "expected identifier", "3"},
      {"fn f(x u8) {}", "expected `:`", ")"},
      {"fn f(x: u8, y) {}", "expected `:`", ")"},
      {"fn f(x, y: u8) {}", "expected `:`", ","},
      {"fn f(x:) {}", "unexpected end of input, expected type", ")"},
      {"fn f(x: , y: u8) {}", "expected type", ","},
      {"fn f(self:) {}", "unexpected end of input, expected type", ")"},
      {"fn f(,) {}", "expected pattern", ","},
      {"fn f(: u8) {}", "expected pattern", ":"},
      {"fn f(#[a]) {}", "unexpected end of input, expected pattern", ")"},
      {"fn f(#[a b] x: u8) {}", "unexpected token, expected `]`", "b"},
      {"fn f(..., x: u8) {}", "unexpected token, expected `)`", "x"},
      {"fn f() { #![] }", "unexpected end of input, expected identifier", "]"},
      // Impl blocks.
      {"impl S", "unexpected end of input, expected curly braces",
       "<call site>"},
      {"impl S;", "expected curly braces", ";"},
      {"impl {}", "expected type", "{"},
      {"impl<T> for S {}", "expected trait", "for"},
      {"impl !Send {}", "expected `for`", "{"},
      {"impl Trait for {}", "expected type", "{"},
      {"impl S { fn }", "unexpected end of input, expected identifier", "}"},
      {"impl S { let x = 1; }", "expected item", "let"},
      // Everything else, found by its end.
      {"struct S", "unexpected end of input, expected `;` or curly braces",
       "<call site>"},
      {"const X: u8 = 1", "expected `;`", "<call site>"},
      {"use a::b", "expected `;`", "<call site>"},
      {"foo bar", "expected `!` or `::`", "bar"},
      {"foo::", "unexpected end of input, expected identifier", "<call site>"},
      {"foo!",
       "unexpected end of input, expected one of: parentheses, square "
       "brackets, curly braces",
       "<call site>"},
      {"foo!()", "expected `;`", "<call site>"},
      {"foo![] x", "expected `;`", "x"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    // Each case gets its own snippet because spans and tokens have meaning only in the buffer and
    // source map they came from.
    Snippet snippet(c.source);
    Result<Item> item = parse_whole_item(snippet.cursor());
    // A source that parses after all ends the whole test here, and the cases below it in the table
    // are not run.
    ASSERT_FALSE(item.ok());
    // None of these cases sets `to`, so the check also requires the error to start and end on the
    // same span.
    expect_error(snippet, item.error(), c);
  }
}

}  // namespace
}  // namespace lunvek
