/*
 * Checks the Rust lexer, the source map and the token printer against written-out expectations.
 * Most tests build a Lexed from a source string, which fills a token buffer and a position map in
 * one go, and then compare one flat string: the tree rendered by describe, the printer's output,
 * or an error message with its line and column. The printer tests also feed printed text back
 * through the lexer and require the same description, so describe decides what counts as the same
 * tokens. The last test does this with generated text from a fixed seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lex/lexer.h"
#include "lex/print_text.h"

namespace lunvek {
namespace {

// The tag keeps literals apart that could share the same text, so a wrong kind shows up in a
// comparison. An unrecognised literal leaves the switch and gives "?". With no default case, a
// compiler that warns about unhandled enumerators can point out a newly added kind.
const char* kind_name(LiteralKind kind) {
  switch (kind) {
    case LiteralKind::string:
      return "str";
    case LiteralKind::raw_string:
      return "rstr";
    case LiteralKind::byte_string:
      return "bstr";
    case LiteralKind::raw_byte_string:
      return "rbstr";
    case LiteralKind::c_string:
      return "cstr";
    case LiteralKind::raw_c_string:
      return "rcstr";
    case LiteralKind::character:
      return "char";
    case LiteralKind::byte:
      return "byte";
    case LiteralKind::integer:
      return "int";
    case LiteralKind::floating:
      return "float";
    case LiteralKind::unrecognised:
      break;
  }
  return "?";
}

// Compact text of token trees: words separated by spaces, except that a
// joint punct is written glued to what follows it (`::` is a joint `:` then
// an alone `:`; `'a` is a joint `'` then the identifier `a`). Raw
// identifiers read `r#x`, literals `kind:text`, a none-delimited group
// `« ... »`. Walks with an explicit stack so deep input is fine.
std::string describe(TokenBuffer& buffer, std::span<const TokenId> ids) {
  // One group that is still being walked. It keeps its own copy of the child ids, `pos` is the
  // next child to visit, and `close` is written once the children run out.
  struct Level {
    std::vector<TokenId> ids;
    std::size_t pos = 0;
    const char* close = "";
  };
  std::string out;
  // Starts true so that the first word gets no space in front of it.
  bool glue = true;
  // Whether a space comes before a word is decided by the word before it. For `::` the joint `:`
  // leaves glue true, so the second `:` is appended directly; that one is alone, so the next word
  // is spaced again.
  auto word = [&](const std::string& text, bool glue_next) {
    if (!glue) out += ' ';
    out += text;
    glue = glue_next;
  };
  std::vector<Level> stack;
  // The outermost level has an empty close text, which is how its end is told from the end of a
  // real group. An empty input therefore gives an empty string.
  stack.push_back({{ids.begin(), ids.end()}, 0, ""});
  while (!stack.empty()) {
    if (stack.back().pos == stack.back().ids.size()) {
      // Read the close text before pop_back, which destroys the level that holds it.
      std::string close = stack.back().close;
      stack.pop_back();
      if (!close.empty()) word(close, false);
      continue;
    }
    // The position moves on before a group is pushed, so the walk resumes after that group. The
    // push may also reallocate the stack, so no reference into it is kept across the switch.
    TokenId id = stack.back().ids[stack.back().pos++];
    Token token = buffer[id];
    std::string text(buffer.text(id));
    switch (token.kind) {
      case TokenKind::ident:
        word(token.raw ? "r#" + text : text, false);
        break;
      case TokenKind::punct:
        word(text, token.spacing() == Spacing::joint);
        break;
      case TokenKind::literal:
        word(std::string(kind_name(token.literal_kind())) + ":" + text, false);
        break;
      case TokenKind::opaque:
        word("<opaque>", false);
        break;
      case TokenKind::group: {
        // Both tables are indexed by the numeric value of Delimiter, so their order must match the
        // enumerators: parenthesis, bracket, brace, none. Reordering the enum without them would
        // mislabel groups.
        static const char* const opens[] = {"(", "[", "{", "«"};
        static const char* const closes[] = {")", "]", "}", "»"};
        auto d = static_cast<int>(token.delimiter());
        word(opens[d], false);
        auto contents = buffer.ids(buffer.contents(id));
        // The next turn of the loop starts on these children, so they are written before the
        // remaining siblings of the group. Nesting costs heap memory here, not call stack.
        stack.push_back({{contents.begin(), contents.end()}, 0, closes[d]});
        break;
      }
    }
  }
  return out;
}

// Source text together with everything lexed from it. Members are initialised in declaration
// order, and result is last because lex reads source and map and fills buffer; moving it up would
// use them before they exist. The constructor passes on the member source, since the parameter has
// been moved from.
struct Lexed {
  TokenBuffer buffer;
  std::string source;
  SourceMap map;
  LexResult result;

  explicit Lexed(std::string text)
      : source(std::move(text)),
        map(source),
        result(lex(source, buffer, map)) {}

  // Top-level tokens only. What a group holds is reached through buffer.contents.
  [[nodiscard]] std::span<const TokenId> ids() const {
    return buffer.ids(result.tokens);
  }
  std::string text() { return describe(buffer, ids()); }
  std::string printed() { return print_tokens(buffer, ids()); }
  // Renders the error as `message @line:column`, both counted from 1. For `a )` the error offset
  // is 2, which reads as `@1:3`. Meaningful only when result.ok is false.
  std::string error_at() {
    SourceMap::Location where = map.location(result.error.offset);
    return result.error.message + " @" + std::to_string(where.line) + ":" +
           std::to_string(where.column);
  }
};

// A source and the text describe must give for its tokens.
struct LexCase {
  const char* source;
  const char* tokens;
};

TEST(Lex, TokensAsTheCompilerHandsThemToAMacro) {
  const LexCase cases[] = {
      // identifiers
      {"a r#match _ x1 caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
       "a r#match _ x1 caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"a\xE2\x80\xA8"
       "b\xC2\x85"
       "c",
       "a b c"},  // Unicode whitespace
      {"r#a#", "r#a #"},
      // lifetimes and labels
      {"'static 'a: 'r#a '_", "'static 'a : 'r#a '_"},
      {"&'a T<'b> 'outer: loop", "& 'a T < 'b > 'outer : loop"},
      // punctuation and spacing
      {":: -> => ..= a+b &&x", ":: -> => ..= a + b && x"},
      {"$x ~ ? @ # ! % ^ | ;,", "$ x ~ ? @ # ! % ^ | ;,"},
      {"+/**/+ +// c\n+ +-", "+ + + + +-"},
      {"a/b /", "a / b /"},
      {"x.0 x.0.1 t.0 .1", "x . int:0 x . float:0.1 t . int:0 . int:1"},
      // numbers
      {"0x1F_u8 0b1 0o7 1_000i64 1f32 0 007 0u8 0_1",
       "int:0x1F_u8 int:0b1 int:0o7 int:1_000i64 int:1f32 int:0 int:007 "
       "int:0u8 int:0_1"},
      {"1.0 1e10 1.5E-3f32 1e+5 0.1e-2 2.",
       "float:1.0 float:1e10 float:1.5E-3f32 float:1e+5 float:0.1e-2 float:2."},
      {"1..2 1.max(2) 1. .. -1 1.e3",
       "int:1 .. int:2 int:1 . max ( int:2 ) float:1. .. - int:1 int:1 . e3"},
      {"0x1e3 0xABCDEFi128 1.\xC3\xA9",
       "int:0x1e3 int:0xABCDEFi128 int:1 . \xC3\xA9"},
      // strings
      {R"("a\"b" "\u{1F600}" "s"suffix "\\")",
       R"(str:"a\"b" str:"\u{1F600}" str:"s"suffix str:"\\")"},
      {"\"line\\\n   next\" \"\xE2\x82\xAC\"",
       "str:\"line\\\n   next\" str:\"\xE2\x82\xAC\""},
      {R"(r"x" r#"a"b"# r##"a"#b"## r"\")",
       R"(rstr:r"x" rstr:r#"a"b"# rstr:r##"a"#b"## rstr:r"\")"},
      {R"(b"\x00\xff" br"x" br#"y"# b"")",
       R"(bstr:b"\x00\xff" rbstr:br"x" rbstr:br#"y"# bstr:b"")"},
      {R"(c"z\u{e9}" cr"w" cr#"v"#)",
       R"(cstr:c"z\u{e9}" rcstr:cr"w" rcstr:cr#"v"#)"},
      // characters and bytes, against lifetimes
      {R"('a' '\'' '\u{1F600}' '\\' '"' '/' 'a'x)",
       R"(char:'a' char:'\'' char:'\u{1F600}' char:'\\' char:'"' char:'/' char:'a'x)"},
      {R"(b'x' b'\'' b'\xff' '\u{10_FFFF}')",
       R"(byte:b'x' byte:b'\'' byte:b'\xff' char:'\u{10_FFFF}')"},
      {"'\xE2\x82\xAC' '\xE2\x82\xAC", "char:'\xE2\x82\xAC' '\xE2\x82\xAC"},
      // comments
      {"a /* x /* y */ z */ b // c\nd //// e\nf /***/ g /**/ h", "a b d f g h"},
      // groups
      {"f(a, [b]{})", "f ( a , [ b ] { } )"},
      {"", ""},
      // shebang and byte order mark
      {"#!run me\nx", "x"},
      {"#![attr]", "#! [ attr ]"},
      {"#! // c\n/* d */ [a]", "#! [ a ]"},
      {"\xEF\xBB\xBFx", "x"},
      {"\xEF\xBB\xBF#!run\ny", "y"},
      {"x\n#!y", "x #! y"},
      // CRLF line ends read as LF
      {"x \"a\r\nb\"\r\n", "x str:\"a\nb\""},
  };
  for (const LexCase& c : cases) {
    Lexed lexed(c.source);
    // A failed lex has no tokens worth comparing, so the test stops here and shows the error. A
    // mismatch below is only recorded, and the remaining cases still run.
    ASSERT_TRUE(lexed.result.ok) << c.source << ": " << lexed.error_at();
    EXPECT_EQ(lexed.text(), c.tokens) << "source: " << c.source;
  }
}

TEST(Lex, DocCommentsBecomeDocAttributes) {
  const LexCase cases[] = {
      {"/// text", R"(# [ doc = str:" text" ])"},
      {"//! inner", R"(# ! [ doc = str:" inner" ])"},
      {"/** block */", R"(# [ doc = str:" block " ])"},
      {"/*! inner block */", R"(# ! [ doc = str:" inner block " ])"},
      {"///", R"(# [ doc = str:"" ])"},
      {"/*!*/", R"(# ! [ doc = str:"" ])"},
      {"/**\n * a\n */", R"(# [ doc = str:"\n * a\n " ])"},
      {"/** a /* b */ c */", R"(# [ doc = str:" a /* b */ c " ])"},
      // Escaped char by char: quotes, backslashes, tabs and invisible ones.
      {"/// it's \"q\" \\ \t\x7f",
       R"(# [ doc = str:" it\'s \"q\" \\ \t\u{7f}" ])"},
      {"/// \xE2\x80\x8B\xC3\xA9", R"(# [ doc = str:" \u{200b})"
                                   "\xC3\xA9"
                                   R"(" ])"},
      {"/// a\r\nx", R"(# [ doc = str:" a" ] x)"},
      {"//// not\n/***/ //\n/**/ x", "x"},
      {"+/// d\n", R"(+ # [ doc = str:" d" ])"},
  };
  for (const LexCase& c : cases) {
    Lexed lexed(c.source);
    ASSERT_TRUE(lexed.result.ok) << c.source << ": " << lexed.error_at();
    EXPECT_EQ(lexed.text(), c.tokens) << "source: " << c.source;
  }

  // Every token of the attribute carries the comment's span.
  Lexed lexed("x /// a\ny");
  auto ids = lexed.ids();
  // The four are `x`, `#`, the bracket group and `y`. The assert protects the indexing below.
  ASSERT_EQ(ids.size(), 4u);
  SpanId comment = lexed.buffer[ids[1]].span;
  // In `x /// a` the comment starts at byte 2 and is five bytes long, so it ends at 7, just before
  // the newline.
  EXPECT_EQ(lexed.map.begin(comment), 2u);
  EXPECT_EQ(lexed.map.end(comment), 7u);
  const Token& group = lexed.buffer[ids[2]];
  EXPECT_EQ(group.span, comment);
  EXPECT_EQ(group.open_span, comment);
  EXPECT_EQ(group.close_span, comment);
  // The tokens inside the brackets have no source text of their own, so they too must point at the
  // whole comment.
  for (TokenId inner : lexed.buffer.ids(lexed.buffer.contents(ids[2]))) {
    EXPECT_EQ(lexed.buffer[inner].span, comment);
  }
}

TEST(Lex, SpansCoverEachTokenAndGroupEnds) {
  // Byte layout: `ab` 0-2, `(` 3-4, `c` 4-5, `)` 5-6, `'` 7-8, `x` 8-9, `r#y` 10-13. A lifetime
  // counts as two tokens, so there are five at the top level.
  Lexed lexed("ab (c) 'x r#y");
  ASSERT_TRUE(lexed.result.ok);
  auto ids = lexed.ids();
  ASSERT_EQ(ids.size(), 5u);
  // Ranges are byte offsets with the end excluded, so "3-6" covers bytes 3, 4 and 5.
  auto range = [&](SpanId span) {
    return std::to_string(lexed.map.begin(span)) + "-" +
           std::to_string(lexed.map.end(span));
  };
  const Token& group = lexed.buffer[ids[1]];
  EXPECT_EQ(range(lexed.buffer[ids[0]].span), "0-2");
  EXPECT_EQ(range(group.span), "3-6");
  EXPECT_EQ(range(group.open_span), "3-4");
  EXPECT_EQ(range(group.close_span), "5-6");
  EXPECT_EQ(range(lexed.buffer[ids[2]].span), "7-8");    // the `'`
  EXPECT_EQ(range(lexed.buffer[ids[3]].span), "8-9");    // its name
  EXPECT_EQ(range(lexed.buffer[ids[4]].span), "10-13");  // `r#y` whole
  // A token from the source must not share the call-site span, which stands for no place in this
  // text. The map answers 0 for it, and also for an id far beyond what a 13-byte source can
  // produce, instead of failing.
  EXPECT_NE(lexed.buffer[ids[0]].span, call_site_span);
  EXPECT_EQ(lexed.map.begin(call_site_span), 0u);
  EXPECT_EQ(lexed.map.end(999999), 0u);
}

TEST(SourceMapTest, LinesAndColumnsInCharacters) {
  std::string source = "ab\n\xE6\x97\xA5\xE6\x9C\xAC x\r\nlast";
  SourceMap map(source);
  auto at = [&](std::uint32_t offset) {
    SourceMap::Location where = map.location(offset);
    return std::to_string(where.line) + ":" + std::to_string(where.column);
  };
  EXPECT_EQ(at(0), "1:1");
  EXPECT_EQ(at(2), "1:3");
  EXPECT_EQ(at(3), "2:1");
  EXPECT_EQ(at(10), "2:4");  // after two 3-byte characters and a space
  EXPECT_EQ(at(13), "3:1");
  EXPECT_EQ(at(1000), "3:5");  // past the end: the end
  EXPECT_EQ(map.line_text(1), "ab");
  // The text of a line leaves out its line end, including the CR of a CRLF.
  EXPECT_EQ(map.line_text(2), "\xE6\x97\xA5\xE6\x9C\xAC x");
  EXPECT_EQ(map.line_text(3), "last");
  // There are three lines; asking for one past the last gives an empty text.
  EXPECT_EQ(map.line_text(4), "");
}

struct ErrorCase {
  const char* source;
  const char* error;  // message @line:column
};

TEST(Lex, RefusesWhatTheCompilerRefusesWithItsPosition) {
  const ErrorCase cases[] = {
      // unterminated
      {"x \"abc", "unterminated double quote string @1:3"},
      {"b\"abc", "unterminated double quote byte string @1:1"},
      {"c\"abc", "unterminated C string @1:1"},
      {"x\n  '\n", "unterminated character literal @2:3"},
      {"'/a'", "unterminated character literal @1:1"},
      {"'\\'", "unterminated character literal @1:1"},
      {"b'", "unterminated byte constant @1:1"},
      {"/* /* */", "unterminated block comment @1:1"},
      {"a /** x", "unterminated block doc-comment @1:3"},
      {"r##\"a\"#", "unterminated raw string @1:1"},
      // delimiters
      {"a )", "unexpected closing delimiter: `)` @1:3"},
      {"(]", "mismatched closing delimiter: `]` @1:2"},
      {"{(}", "mismatched closing delimiter: `}` @1:3"},
      {"fn f() {\n", "this file contains an unclosed delimiter @2:1"},
      {"ab\n\xE6\x97\xA5\xE6\x9C\xAC )",
       "unexpected closing delimiter: `)` @2:4"},
      // stray characters
      {"a \\ b", "unknown start of token: \\ @1:3"},
      {"`x`", "unknown start of token: ` @1:1"},
      {"a\x01", "unknown start of token: \\u{1} @1:2"},
      {"x \xff", "source file is not valid UTF-8 @1:3"},
      {"\xED\xA0\x80", "source file is not valid UTF-8 @1:1"},  // a surrogate
      // characters and escapes
      {"'ab'", "character literal may only contain one codepoint @1:2"},
      {"b'ab'", "byte literal may only contain one byte @1:3"},
      {"''", "empty character literal @1:2"},
      {"'''", "character constant must be escaped: `'` @1:2"},
      {"'\t'", "character constant must be escaped: `\\t` @1:2"},
      {"'\\q'", "unknown character escape: `q` @1:2"},
      {"b\"\\q\"", "unknown byte escape: `q` @1:3"},
      {"\"a\\u{D800}\"", "invalid unicode character escape @1:3"},
      {"\"\\u{110000}\"", "invalid unicode character escape @1:2"},
      {"\"\\u{1234567}\"", "overlong unicode escape @1:2"},
      {"\"\\u{}\"", "empty unicode escape @1:2"},
      {"\"\\u{_1}\"", "invalid start of unicode escape: `_` @1:2"},
      {"\"\\u{12\"", "unterminated unicode escape @1:2"},
      {"\"\\u{1x}\"", "invalid character in unicode escape: `x` @1:2"},
      {"\"\\u41\"", "incorrect unicode escape sequence @1:2"},
      {"\"\\x80\"", "out of range hex escape @1:2"},
      {"\"\\x4\"", "numeric character escape is too short @1:2"},
      {"\"\\xg0\"", "invalid character in numeric character escape: `g` @1:2"},
      {"b'\\u{41}'", "unicode escape in byte string @1:3"},
      {"b\"\xC3\xA9\"", "non-ASCII character in byte string literal @1:3"},
      {"br\"\xC3\xA9\"", "non-ASCII character in raw byte string literal @1:4"},
      {"b'\xC3\xA9'", "non-ASCII character in byte literal @1:3"},
      {"c\"a\\0\"",
       "null characters in C string literals are not supported @1:4"},
      {"\"a\rb\"", "bare CR not allowed in string, use \\r instead @1:3"},
      {"r\"a\rb\"", "bare CR not allowed in raw string @1:4"},
      {"/// a\rb", "bare CR not allowed in doc-comment @1:1"},
      // raw strings and identifiers
      {"r#1",
       "found invalid character; only `#` is allowed in raw string "
       "delimitation: 1 @1:3"},
      {"r#_", "`_` cannot be a raw identifier @1:1"},
      {"x r#crate", "`crate` cannot be a raw identifier @1:3"},
      {"'r#_", "`_` cannot be a raw lifetime @1:1"},
      {"'1x", "lifetimes cannot start with a number @1:1"},
      {"foo\"x\"", "prefix `foo` is unknown @1:1"},
      {"x z#y", "prefix `z` is unknown @1:3"},
      {"'a#", "prefix `'a` is unknown @1:1"},
      // numbers
      {"0x", "no valid digits found for number @1:1"},
      {"0b_", "no valid digits found for number @1:1"},
      {"0b102", "invalid digit for a base 2 literal @1:5"},
      {"0o78", "invalid digit for a base 8 literal @1:4"},
      {"1e", "expected at least one digit in exponent @1:1"},
      {"1.0e+", "expected at least one digit in exponent @1:1"},
      {"0x1.5", "hexadecimal float literal is not supported @1:1"},
      {"0b1e3", "binary float literal is not supported @1:1"},
  };
  for (const ErrorCase& c : cases) {
    Lexed lexed(c.source);
    ASSERT_FALSE(lexed.result.ok) << "source: " << c.source;
    EXPECT_EQ(lexed.error_at(), c.error) << "source: " << c.source;
  }

  // One hash more than the 255 that the message allows. The closing side matches, so the count is
  // the only thing wrong with the literal.
  std::string too_many_hashes =
      "r" + std::string(256, '#') + "\"x\"" + std::string(256, '#');
  Lexed hashes(too_many_hashes);
  EXPECT_EQ(hashes.error_at(),
            "too many `#` symbols: raw strings may be delimited by up to 255 "
            "`#` symbols, but found 256 @1:1");
}

TEST(Lex, DeepNestingNeedsNoCallStack) {
  // Deep enough that a lexer, printer or describe using one call frame per level would be likely
  // to overflow an ordinary stack.
  constexpr int depth = 100000;
  std::string source = std::string(depth, '(') + "x" + std::string(depth, ')');
  Lexed lexed(source);
  ASSERT_TRUE(lexed.result.ok) << lexed.error_at();
  TokenId group = lexed.ids()[0];
  int levels = 0;
  // Steps down through the only child of each group until it reaches the `x`. The size check
  // inside keeps contents.begin valid before it is used as an index.
  while (lexed.buffer[group].kind == TokenKind::group) {
    ++levels;
    TokenRange contents = lexed.buffer.contents(group);
    ASSERT_EQ(contents.size(), 1u);
    group = lexed.buffer.child(contents.begin);
  }
  EXPECT_EQ(levels, depth);
  EXPECT_EQ(lexed.buffer.text(group), "x");

  // Printing and lexing again covers the printer at the same depth, and the comparison goes
  // through describe, which keeps its own stack.
  std::string printed = lexed.printed();
  Lexed again(printed);
  ASSERT_TRUE(again.result.ok);
  EXPECT_EQ(again.text(), lexed.text());

  Lexed unclosed(std::string(depth, '[') + "x");
  EXPECT_EQ(unclosed.result.error.message,
            "this file contains an unclosed delimiter");
  Lexed mismatched(std::string(depth, '{') + ")");
  // The 100000 braces fill columns 1 to 100000, so the `)` stands at column 100001.
  EXPECT_EQ(mismatched.error_at(),
            "mismatched closing delimiter: `)` @1:100001");
}

struct PrintCase {
  const char* source;
  const char* printed;
};

TEST(PrintTokens, SpacesJointPunctsAndLineBreaks) {
  // The expected texts put one space between tokens, keep joint puncts such as `;;` together, and
  // break the line after a top-level `;` or brace group when more follows. Inside a group there is
  // no break, as `{ {} x }` shows. The space in `1. . y` matters: `1..` would lex as the integer
  // `1` and a `..`.
  const PrintCase cases[] = {
      {"fn f<'a>(x: &'a u8) -> u8 { *x }",
       "fn f < 'a > ( x : & 'a u8 ) -> u8 { * x }"},
      {"a::b; c;; d", "a :: b ;\nc ;;\nd"},
      {"mod m {} struct S; impl S {}", "mod m {}\nstruct S ;\nimpl S {}"},
      {"{ {} x }", "{ {} x }"},
      {"r#match 'r#a 1.5f32 r#\"s\"# b'x'",
       "r#match 'r#a 1.5f32 r#\"s\"# b'x'"},
      {"/// doc\nfn f() {}", "# [ doc = \" doc\" ] fn f () {}"},
      {"x. . 1. .y", "x . . 1. . y"},
  };
  for (const PrintCase& c : cases) {
    Lexed lexed(c.source);
    ASSERT_TRUE(lexed.result.ok) << c.source;
    EXPECT_EQ(lexed.printed(), c.printed) << "source: " << c.source;
  }
}

TEST(PrintTokens, BuiltTokensThatWouldLexOtherwise) {
  TokenBuffer buffer;
  // A joint `/` before `/` must not turn into a comment.
  std::vector<TokenId> slash = {buffer.add_punct('/', Spacing::joint, 0),
                                buffer.add_punct('/', Spacing::joint, 0),
                                buffer.add_punct('*', Spacing::alone, 0)};
  EXPECT_EQ(print_tokens(buffer, slash), "/ / *");

  // A none-delimited group prints its contents only.
  std::vector<TokenId> inner = {buffer.add_ident("a", false, 0),
                                buffer.add_punct('+', Spacing::alone, 0)};
  // The group is created empty and gets its children afterwards through set_children. All spans
  // are 0, as there is no source behind them.
  TokenId none = buffer.add_group(Delimiter::none, 0, 0, 0);
  buffer.set_children(none, inner);
  std::vector<TokenId> outer = {none, buffer.add_ident("b", false, 0),
                                buffer.add_opaque(no_origin)};
  // An opaque token has no text to print, so a comment marks its place. Lexing this output again
  // would drop that token.
  EXPECT_EQ(print_tokens(buffer, outer), "a + b /*opaque*/");

  // `#!` opening the text without a `[` after it would read as a shebang.
  std::vector<TokenId> bang = {buffer.add_punct('#', Spacing::joint, 0),
                               buffer.add_punct('!', Spacing::alone, 0),
                               buffer.add_ident("x", false, 0)};
  // A successful lex proves little here, because a shebang line is skipped without an error: `x`
  // would vanish and the result would still be ok. Only the description shows that all three
  // tokens survived.
  std::string printed = print_tokens(buffer, bang);
  TokenBuffer again;
  SourceMap map(printed);
  LexResult result = lex(printed, again, map);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(describe(again, again.ids(result.tokens)), "#! x");
}

// Every lexed input prints to text that lexes to the same tokens.
void expect_round_trip(const std::string& source) {
  // Text that does not lex is skipped silently, so a caller that expects its source to be valid
  // has to check that itself.
  Lexed first(source);
  if (!first.result.ok) return;
  std::string printed = first.printed();
  Lexed second(printed);
  // An ASSERT leaves only this helper; the calling test carries on with its next source.
  ASSERT_TRUE(second.result.ok)
      << "source: " << source << "\nprinted: " << printed << "\n"
      << second.error_at();
  // Compares kinds, texts and joint spacing through describe. Spans are not compared, since the
  // printer lays the text out anew and positions move.
  EXPECT_EQ(second.text(), first.text())
      << "source: " << source << "\nprinted: " << printed;
}

TEST(PrintTokens, RoundTripsThroughTheLexer) {
  // The first source mixes doc comments, lifetimes, raw names and many literal kinds. The second
  // is a run of multi-character operators, whose joint puncts must stay together. The third has
  // slashes next to `/` and `*` that must not close up into a comment.
  const char* sources[] = {
      R"rs(//! crate docs
#![allow(unused)]
/// A thing.
#[derive(Debug, Clone)]
pub struct S<'a, T: ?Sized + 'a> where T: Send { r#type: &'a T, n: [u8; 4] }
impl<'a, T> S<'a, T> {
    /** Makes one. */
    pub fn new(x: &'a T) -> Self { let _ = 1.0e-3f64 + 2. ; 'l: loop { break 'l; } }
    fn g(&self) -> i32 { self.n.0.1 as i32 >>= -0x1F_i32 ..= 1..2 }
}
macro_rules! m { ($($x:tt)*) => { $($x)* }; }
fn c() { let _ = (b'\'', '\u{1F600}', br##"x"#y"##, c"c", cr"d", "e\"\\"); }
)rs",
      "a+=b-=c||d&&e!=f<=g>=h<<=i>>j::k",
      "x/ /y/=z / *",
  };
  for (const char* source : sources) {
    Lexed lexed(source);
    // Checked here because expect_round_trip would let a source that fails to lex pass unnoticed.
    ASSERT_TRUE(lexed.result.ok) << source << lexed.error_at();
    expect_round_trip(source);
  }
}

// Arbitrary text from a Rust-ish alphabet: lexing never fails badly, and
// whatever lexes round-trips.
TEST(Lex, RandomInputNeverBreaksTheLexer) {
  // Fragments that change meaning with their neighbours: `/` and `*` together open a comment, `r#`
  // before a quote starts a raw string but before a letter a raw identifier. A lone `\r` and
  // unmatched quotes or brackets make failures common too.
  const std::vector<std::string> pieces = {
      "a",  "r#", "r",  "b",   "c",   "'",  "\"", "#",        "!",
      "/",  "*",  "\\", "(",   ")",   "[",  "]",  "{",        "}",
      "0",  "1",  ".",  "e",   "x",   "_",  "u8", " ",        "\n",
      "\r", "-",  "+",  ":",   ";",   "$",  "\t", "\xC3\xA9", "\xE2\x80\xA8",
      "//", "/*", "*/", "///", "//!", "0x",
  };
  // A fixed seed makes every run try the same sources, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps modulo 2^32, which is well defined. The low bits of such a
    // generator repeat after short periods, so only the upper 16 are returned. The first call
    // gives 54236, and 54236 % 16 makes the first source 12 pieces long.
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  int lexed_ok = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string source;
    // From 0 to 15 pieces, so the empty source is tried as well.
    std::uint32_t length = next() % 16;
    for (std::uint32_t i = 0; i < length; ++i) {
      source += pieces[next() % pieces.size()];
    }
    Lexed lexed(source);
    if (lexed.result.ok) {
      ++lexed_ok;
      expect_round_trip(source);
    } else {
      // Equality is allowed because an error can sit at the very end of the text, as an unclosed
      // delimiter does.
      EXPECT_LE(lexed.result.error.offset, source.size()) << source;
      EXPECT_FALSE(lexed.result.error.message.empty()) << source;
    }
  }
  // Guards the test itself: if nearly every source were refused, the round trip would hardly be
  // exercised and the loop would still pass.
  EXPECT_GT(lexed_ok, 100);
}

}  // namespace
}  // namespace lunvek
