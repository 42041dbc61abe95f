// Lexing follows the compiler's own lexer rule for rule (edition 2021): the
// same token boundaries, the same joint spacing as its proc_macro bridge
// reports, and the same refusals, so a macro sees here what it would see
// when compiled.
#include "lex/lexer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lex/char_class.h"
#include "lex/doc_comment.h"
#include "lex/literal_check.h"
#include "lex/number.h"

namespace lunvek {
namespace {

using lexing::CodePoint;
using lexing::QuoteMode;

// A group being read: its delimiter, where it opened and what it holds so
// far. Children are collected here and handed to the buffer when the group
// closes, which keeps every group's children contiguous.
struct Frame {
  Delimiter delimiter = Delimiter::none;
  // Offset of the opening delimiter, kept because the group's whole span is only known once it
  // closes.
  std::uint32_t open = 0;
  SpanId open_span = call_site_span;
  std::vector<TokenId> children;
};

// The blank for `none` matches no closing delimiter. close() refuses at the bottom frame, the only
// one with that delimiter, before asking for it.
char closing_char(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::parenthesis:
      return ')';
    case Delimiter::bracket:
      return ']';
    case Delimiter::brace:
      return '}';
    case Delimiter::none:
      break;
  }
  return ' ';
}

// Anything but a parenthesis or bracket counts as a brace, so callers must pass a delimiter
// character; step() makes sure of that.
Delimiter delimiter_of(char c) {
  switch (c) {
    case '(':
    case ')':
      return Delimiter::parenthesis;
    case '[':
    case ']':
      return Delimiter::bracket;
    default:
      return Delimiter::brace;
  }
}

// What the lexer reports for a quoted literal missing its closing quote.
const char* unterminated_message(QuoteMode mode) {
  switch (mode) {
    case QuoteMode::character:
      return "unterminated character literal";
    case QuoteMode::byte:
      return "unterminated byte constant";
    case QuoteMode::string:
      return "unterminated double quote string";
    case QuoteMode::byte_string:
      return "unterminated double quote byte string";
    case QuoteMode::c_string:
      return "unterminated C string";
    default:
      return "unterminated raw string";
  }
}

LiteralKind literal_kind_of(QuoteMode mode) {
  switch (mode) {
    case QuoteMode::character:
      return LiteralKind::character;
    case QuoteMode::byte:
      return LiteralKind::byte;
    case QuoteMode::string:
      return LiteralKind::string;
    case QuoteMode::byte_string:
      return LiteralKind::byte_string;
    case QuoteMode::c_string:
      return LiteralKind::c_string;
    case QuoteMode::raw_string:
      return LiteralKind::raw_string;
    case QuoteMode::raw_byte_string:
      return LiteralKind::raw_byte_string;
    case QuoteMode::raw_c_string:
      return LiteralKind::raw_c_string;
  }
  return LiteralKind::string;
}

// The compiler reads sources with CRLF line ends turned into LF, so text
// taken from the source (literals, doc comments) is handed on that way.
std::string without_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped. A lone CR stays, and doc_comment relies on that
    // to find and refuse it.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Reads the source in one pass. Each step() consumes one token, comment or whitespace character at
// pos_ and adds finished tokens to the innermost open frame. It returns false only through fail(),
// which ends the loop. An object serves a single run, since the position, frames and error are
// never reset.
class Lexer {
 public:
  Lexer(std::string_view source, TokenBuffer& buffer, SourceMap& map,
        LexOptions options)
      : src_(source), buffer_(buffer), map_(map), options_(options) {}

  LexResult run() {
    LexResult result;
    // Offsets are 32 bits wide, so the length is checked before it is narrowed into size_.
    if (src_.size() >= UINT32_MAX) {
      result.error = {"source file is too large", 0};
      return result;
    }
    size_ = static_cast<std::uint32_t>(src_.size());
    // decode_at does not validate, so malformed text has to be refused before anything is decoded.
    if (std::size_t bad = lexing::first_invalid_utf8(src_); bad < src_.size()) {
      result.error = {"source file is not valid UTF-8",
                      static_cast<std::uint32_t>(bad)};
      return result;
    }
    // A leading byte-order mark is passed over, but offsets still count from the true start of the
    // source.
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    // This must come before the loop, which would otherwise read `#!` as two puncts and the rest
    // of the line as tokens.
    skip_shebang();
    // The bottom frame collects the top-level tokens. close() never pops it, so emitting always
    // finds a frame.
    stack_.push_back(Frame{});
    while (pos_ < size_ && step()) {
    }
    if (!error_ && stack_.size() > 1) {
      fail("this file contains an unclosed delimiter", size_);
    }
    if (error_) {
      result.error = std::move(*error_);
      return result;
    }
    result.ok = true;
    result.tokens = buffer_.add_list(stack_.front().children);
    return result;
  }

 private:
  // ---- reading the source ----

  [[nodiscard]] CodePoint at(std::uint32_t pos) const {
    return lexing::decode_at(src_, pos);
  }
  // The byte at `pos`, or -1 past the end (a NUL byte is real input).
  [[nodiscard]] int byte_at(std::uint32_t pos) const {
    // The unsigned cast keeps bytes from 0x80 up positive, so none of them can be taken for the -1
    // that means the end.
    return pos < size_ ? static_cast<unsigned char>(src_[pos]) : -1;
  }
  [[nodiscard]] std::uint32_t skip_ident_continue(std::uint32_t pos) const {
    for (CodePoint c = at(pos);
         c.size != 0 && lexing::is_ident_continue(c.value); c = at(pos)) {
      pos += c.size;
    }
    return pos;
  }
  // A literal's suffix is an identifier glued to its end (`u8`, `f32`).
  [[nodiscard]] std::uint32_t skip_suffix(std::uint32_t pos) const {
    CodePoint c = at(pos);
    // A suffix must begin like an identifier, so in `"a"8` the 8 is left to become a token of its
    // own.
    if (c.size == 0 || !lexing::is_ident_start(c.value)) return pos;
    return skip_ident_continue(pos + c.size);
  }

  // Keeps the first error only and returns false, so that a caller can report and stop in one
  // `return fail(...)`.
  bool fail(std::string message, std::uint32_t offset) {
    if (!error_) error_ = LexError{std::move(message), offset};
    return false;
  }
  bool fail(std::optional<LexError> error) {
    if (!error_) error_ = std::move(error);
    return false;
  }

  // ---- building the tree ----

  void emit(TokenId id) { stack_.back().children.push_back(id); }
  SpanId span(std::uint32_t begin, std::uint32_t end) {
    return map_.add(begin, end);
  }

  // A punct is joint when the very next character starts another punct
  // (a `/` that opens a comment does not).
  [[nodiscard]] bool punct_follows(std::uint32_t pos) const {
    int c = byte_at(pos);
    if (c < 0 || !lexing::is_lone_punct_char(static_cast<char32_t>(c))) {
      return false;
    }
    return !(c == '/' && (byte_at(pos + 1) == '/' || byte_at(pos + 1) == '*'));
  }

  // ---- the shebang line ----

  // `#!` at the very start is a shebang line unless what follows it (past
  // whitespace and ordinary comments) is `[`, which makes it an attribute.
  void skip_shebang() {
    // The lookahead moves the local `pos` and leaves pos_ at the `#` until the line is known to be
    // a shebang.
    if (src_.substr(pos_, 2) != "#!") return;
    std::uint32_t pos = pos_ + 2;
    while (pos < size_) {
      CodePoint c = at(pos);
      if (lexing::is_whitespace(c.value)) {
        pos += c.size;
      } else if (src_.substr(pos, 2) == "//" && !is_line_doc_comment(pos)) {
        while (pos < size_ && src_[pos] != '\n') ++pos;
      } else if (src_.substr(pos, 2) == "/*" && !is_block_doc_comment(pos)) {
        std::uint32_t end = block_comment_end(pos);
        // An unterminated comment stops the lookahead at its slash, which is not `[`, so the line
        // is skipped as a shebang.
        if (end == 0) break;
        pos = end;
      } else {
        break;
      }
    }
    // `#! [allow(x)]` leaves pos_ alone and is lexed as an attribute. `#!/usr/bin/env` is skipped
    // up to its line end, which the main loop then takes as whitespace.
    if (byte_at(pos) == '[') return;
    while (pos_ < size_ && src_[pos_] != '\n') ++pos_;
  }

  // ---- one step of the main loop ----

  bool step() {
    CodePoint c = at(pos_);
    if (lexing::is_whitespace(c.value)) {
      pos_ += c.size;
      return true;
    }
    int next = byte_at(pos_ + 1);
    switch (c.value) {
      case '/':
        if (next == '/') return line_comment();
        if (next == '*') return block_comment();
        return punct();
      case '\'':
        return lifetime_or_char();
      case '"':
        return double_quoted(pos_, 0, QuoteMode::string);
      case 'r':
        // Raw identifiers are tried first because `r#` also opens raw strings: `r#abc` is a name,
        // and in `r#"a"#` the quote cannot start one.
        if (next == '#' && lexing::is_ident_start(at(pos_ + 2).value)) {
          return raw_ident();
        }
        if (next == '#' || next == '"') {
          return raw_quoted(pos_, 1, QuoteMode::raw_string);
        }
        return ident();
      case 'b':
        if (next == '\'') return single_quoted(pos_, 1, QuoteMode::byte);
        if (next == '"') return double_quoted(pos_, 1, QuoteMode::byte_string);
        // The third byte decides: `br"` and `br#` start a raw byte string, while a name such as
        // `broom` falls through to ident().
        if (next == 'r' &&
            (byte_at(pos_ + 2) == '"' || byte_at(pos_ + 2) == '#')) {
          return raw_quoted(pos_, 2, QuoteMode::raw_byte_string);
        }
        return ident();
      case 'c':
        if (next == '"') return double_quoted(pos_, 1, QuoteMode::c_string);
        if (next == 'r' &&
            (byte_at(pos_ + 2) == '"' || byte_at(pos_ + 2) == '#')) {
          return raw_quoted(pos_, 2, QuoteMode::raw_c_string);
        }
        return ident();
      case '(':
      case '[':
      case '{':
        return open();
      case ')':
      case ']':
      case '}':
        return close();
      default:
        break;
    }
    if (lexing::is_ascii_digit(c.value)) return number();
    if (lexing::is_ident_start(c.value)) return ident();
    // The single quote never gets this far, since it is dispatched above as a lifetime or
    // character literal.
    if (lexing::is_lone_punct_char(c.value)) return punct();
    return fail("unknown start of token: " + lexing::display_char(c.value),
                pos_);
  }

  // ---- punctuation and groups ----

  bool punct() {
    // Looks at the very next byte only: in `a += b` the `+` is joint, and in `a + = b` it is
    // alone.
    Spacing spacing = punct_follows(pos_ + 1) ? Spacing::joint : Spacing::alone;
    emit(buffer_.add_punct(src_[pos_], spacing, span(pos_, pos_ + 1)));
    ++pos_;
    return true;
  }

  // Only a frame is pushed here. The group token is made in close(), when its end and its children
  // are known.
  bool open() {
    Frame frame;
    frame.delimiter = delimiter_of(src_[pos_]);
    frame.open = pos_;
    frame.open_span = span(pos_, pos_ + 1);
    stack_.push_back(std::move(frame));
    ++pos_;
    return true;
  }

  bool close() {
    char c = src_[pos_];
    // With only the bottom frame left there is no open group, and popping it would leave emit()
    // without a target.
    if (stack_.size() == 1) {
      return fail(std::string("unexpected closing delimiter: `") + c + "`",
                  pos_);
    }
    if (closing_char(stack_.back().delimiter) != c) {
      return fail(std::string("mismatched closing delimiter: `") + c + "`",
                  pos_);
    }
    // The frame is popped before emit(), so the finished group lands in its parent and not among
    // its own children.
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    // For `(a)` at offset 0 the group spans 0 to 3, its opening delimiter 0 to 1 and its closing
    // one 2 to 3.
    TokenId group =
        buffer_.add_group(frame.delimiter, span(frame.open, pos_ + 1),
                          frame.open_span, span(pos_, pos_ + 1));
    buffer_.set_children(group, frame.children);
    emit(group);
    ++pos_;
    return true;
  }

  // ---- identifiers and lifetimes ----

  bool ident() {
    std::uint32_t begin = pos_;
    // The first character is skipped unchecked, since step() calls this only when it can start an
    // identifier.
    std::uint32_t end = skip_ident_continue(pos_ + at(pos_).size);
    int after = byte_at(end);
    // Prefixes that do form literals, such as `b"`, were taken in step(), so what arrives here is
    // an unknown prefix like `foo"x"`. With the option off the name simply ends, and the next
    // character starts its own token.
    if (options_.reserved_prefixes &&
        (after == '#' || after == '"' || after == '\'')) {
      // Edition 2021 reserves every `prefix#`, `prefix"` and `prefix'`.
      return fail("prefix `" + std::string(src_.substr(begin, end - begin)) +
                      "` is unknown",
                  begin);
    }
    emit(buffer_.add_ident(src_.substr(begin, end - begin), false,
                           span(begin, end)));
    pos_ = end;
    return true;
  }

  bool raw_ident() {
    std::uint32_t begin = pos_;
    std::uint32_t name = pos_ + 2;
    std::uint32_t end = skip_ident_continue(name + at(name).size);
    std::string_view text = src_.substr(name, end - name);
    if (!may_be_raw(text)) {
      return fail("`" + std::string(text) + "` cannot be a raw identifier",
                  begin);
    }
    // The stored name leaves out `r#` and the raw flag stands for it, but the span covers all of
    // `r#name`.
    emit(buffer_.add_ident(text, true, span(begin, end)));
    pos_ = end;
    return true;
  }

  // After `'`: a lifetime when an identifier follows that is not closed by
  // another `'`, otherwise a character literal.
  bool lifetime_or_char() {
    std::uint32_t begin = pos_;
    std::uint32_t first = begin + 1;
    CodePoint c1 = at(first);
    CodePoint c2 = at(first + c1.size);
    // A quote right after one character makes `'a'` a character literal; in `'a,` it is missing
    // and a lifetime is read.
    bool second_is_quote = c1.size != 0 && c2.size != 0 && c2.value == '\'';
    bool can_be_lifetime =
        !second_is_quote && c1.size != 0 &&
        (lexing::is_ident_start(c1.value) || lexing::is_ascii_digit(c1.value));
    if (!can_be_lifetime) return single_quoted(begin, 0, QuoteMode::character);

    // A raw lifetime such as `'r#async`: the name starts after `r#`, three bytes past the quote's
    // own offset.
    if (c1.value == 'r' && c2.value == '#' &&
        lexing::is_ident_start(at(first + 2).value)) {
      std::uint32_t name = first + 2;
      std::uint32_t end = skip_ident_continue(name + at(name).size);
      std::string_view text = src_.substr(name, end - name);
      if (text == "_") return fail("`_` cannot be a raw lifetime", begin);
      emit_lifetime(begin, text, true, end);
      return true;
    }

    bool starts_with_number = lexing::is_ascii_digit(c1.value);
    std::uint32_t end = skip_ident_continue(first + c1.size);
    // This comes before the check for a leading digit, so `'12'` is judged as a character literal
    // and only an unclosed `'12` is reported as a lifetime.
    if (byte_at(end) == '\'') {
      // `'ab'`: meant as a character literal, judged as one.
      return char_literal(begin, first, end, QuoteMode::character);
    }
    if (starts_with_number) {
      return fail("lifetimes cannot start with a number", begin);
    }
    if (options_.reserved_prefixes && byte_at(end) == '#') {
      return fail("prefix `" + std::string(src_.substr(begin, end - begin)) +
                      "` is unknown",
                  begin);
    }
    emit_lifetime(begin, src_.substr(first, end - first), false, end);
    return true;
  }

  void emit_lifetime(std::uint32_t begin, std::string_view name, bool raw,
                     std::uint32_t end) {
    // A lifetime is two tokens, a quote that is always joint and a name. For `'a` at offset 0 they
    // span 0 to 1 and 1 to 2.
    emit(buffer_.add_punct('\'', Spacing::joint, span(begin, begin + 1)));
    emit(buffer_.add_ident(name, raw, span(begin + 1, end)));
    pos_ = end;
  }

  // ---- quoted literals ----

  // `'x'` and `b'x'`: `begin` is the literal's start, the quote is at
  // begin + prefix. Stops, like the compiler, at a `/` or a line end that
  // cannot close the literal.
  bool single_quoted(std::uint32_t begin, std::uint32_t prefix,
                     QuoteMode mode) {
    std::uint32_t body = begin + prefix + 1;
    CodePoint first = at(body);
    // One unescaped character followed by a quote is closed at once. That is how `'/'` and `'''`
    // are read whole, although the loop below would stop at the slash or take the second quote as
    // the end.
    if (first.size != 0 && first.value != '\\' &&
        byte_at(body + first.size) == '\'') {
      return char_literal(begin, body, body + first.size, mode);
    }
    std::uint32_t pos = body;
    while (true) {
      CodePoint c = at(pos);
      if (c.size == 0 || c.value == '/') break;
      // An empty body also ends up here: `''` gives body == quote, and the body check decides what
      // to make of it.
      if (c.value == '\'') return char_literal(begin, body, pos, mode);
      if (c.value == '\n' && byte_at(pos + 1) != '\'') break;
      pos += c.size;
      // The character after a backslash is skipped unseen. In `'\''` the scan goes from offset 1
      // to 3, past the escaped quote, and closes at the last one with body 1 to 3.
      if (c.value == '\\') pos += at(pos).size;
    }
    return fail(unterminated_message(mode), begin);
  }

  // A closed single-quoted literal with its body at [body, quote).
  bool char_literal(std::uint32_t begin, std::uint32_t body,
                    std::uint32_t quote, QuoteMode mode) {
    // The suffix becomes part of the literal's text and span, but only the body between the quotes
    // is checked.
    std::uint32_t end = skip_suffix(quote + 1);
    if (auto error = lexing::check_quoted_body(mode, src_, body, quote)) {
      return fail(std::move(error));
    }
    emit_literal(mode, begin, end);
    return true;
  }

  bool double_quoted(std::uint32_t begin, std::uint32_t prefix,
                     QuoteMode mode) {
    std::uint32_t body = begin + prefix + 1;
    std::uint32_t pos = body;
    while (true) {
      if (pos >= size_) return fail(unterminated_message(mode), begin);
      char c = src_[pos];
      if (c == '"') break;
      // Taking `\\` as a pair lets the quote in `"a\\"` close the string, while the pair `\"`
      // keeps it open. Stepping by bytes cannot hit a false quote, since no byte of a longer UTF-8
      // sequence is ASCII.
      if (c == '\\' && (byte_at(pos + 1) == '\\' || byte_at(pos + 1) == '"')) {
        pos += 2;
      } else {
        ++pos;
      }
    }
    std::uint32_t end = skip_suffix(pos + 1);
    if (auto error = lexing::check_quoted_body(mode, src_, body, pos)) {
      return fail(std::move(error));
    }
    emit_literal(mode, begin, end);
    return true;
  }

  bool raw_quoted(std::uint32_t begin, std::uint32_t prefix, QuoteMode mode) {
    std::uint32_t pos = begin + prefix;
    std::uint32_t hashes = 0;
    while (byte_at(pos) == '#') {
      ++hashes;
      ++pos;
    }
    CodePoint starter = at(pos);
    if (starter.size == 0 || starter.value != '"') {
      return fail(
          "found invalid character; only `#` is allowed in raw string "
          "delimitation: " +
              lexing::display_char(starter.value),
          pos);
    }
    std::uint32_t body = pos + 1;
    std::uint32_t close = body;
    // Each quote is a candidate end and needs `hashes` hash signs after it. In `r##"a"#b"##` the
    // second quote has only one, so the search resumes behind it and the third quote closes.
    // Counting stops at `hashes`, leaving any further `#` for the next token.
    while (true) {
      std::size_t quote = src_.find('"', close);
      if (quote == std::string_view::npos) {
        return fail(unterminated_message(mode), begin);
      }
      auto after = static_cast<std::uint32_t>(quote + 1);
      std::uint32_t found = 0;
      while (found < hashes && byte_at(after + found) == '#') {
        ++found;
      }
      if (found == hashes) {
        close = static_cast<std::uint32_t>(quote);
        pos = after + hashes;
        break;
      }
      close = after;
    }
    // The limit is checked after the end is found, so an unterminated string is reported as such
    // whatever its number of hashes.
    if (hashes > 255) {
      return fail(
          "too many `#` symbols: raw strings may be delimited by up to 255 `#` "
          "symbols, but found " +
              std::to_string(hashes),
          begin);
    }
    std::uint32_t end = skip_suffix(pos);
    if (auto error = lexing::check_quoted_body(mode, src_, body, close)) {
      return fail(std::move(error));
    }
    emit_literal(mode, begin, end);
    return true;
  }

  void emit_literal(QuoteMode mode, std::uint32_t begin, std::uint32_t end) {
    // The text loses its CRLF line ends but the span keeps source offsets, so a literal over
    // several lines can be shorter than its span.
    std::string text = without_crlf(src_.substr(begin, end - begin));
    emit(buffer_.add_literal(literal_kind_of(mode), text, span(begin, end)));
    pos_ = end;
  }

  // ---- numbers ----

  bool number() {
    // The scanner decides both where the number ends and whether it is floating. Its error is
    // checked first, before the end is used.
    lexing::ScannedNumber number = lexing::scan_number(src_, pos_);
    if (number.error) return fail(std::move(number.error));
    emit(buffer_.add_literal(
        number.is_float ? LiteralKind::floating : LiteralKind::integer,
        src_.substr(pos_, number.end - pos_), span(pos_, number.end)));
    pos_ = number.end;
    return true;
  }

  // ---- comments ----

  [[nodiscard]] bool is_line_doc_comment(std::uint32_t pos) const {
    int third = byte_at(pos + 2);
    // `///` and `//!` are doc comments and `////` is not. A `///` at the very end counts too,
    // since byte_at then gives -1.
    return third == '!' || (third == '/' && byte_at(pos + 3) != '/');
  }

  [[nodiscard]] bool is_block_doc_comment(std::uint32_t pos) const {
    int third = byte_at(pos + 2);
    if (third == '!') return true;
    int fourth = byte_at(pos + 3);
    return third == '*' && fourth != '*' && fourth != '/';
  }

  // Just past the `*/` closing the (nested) block comment at `pos`, or 0.
  [[nodiscard]] std::uint32_t block_comment_end(std::uint32_t pos) const {
    std::uint32_t depth = 1;
    pos += 2;
    while (pos + 1 < size_) {
      if (src_[pos] == '/' && src_[pos + 1] == '*') {
        ++depth;
        pos += 2;
      } else if (src_[pos] == '*' && src_[pos + 1] == '/') {
        pos += 2;
        if (--depth == 0) return pos;
      } else {
        ++pos;
      }
    }
    // Zero cannot be mistaken for a real end, because the shortest closed comment is four bytes
    // long.
    return 0;
  }

  bool line_comment() {
    std::uint32_t begin = pos_;
    std::uint32_t end = begin;
    while (end < size_ && src_[end] != '\n') ++end;
    // Set before a CR is trimmed from `end`, so lexing goes on at the LF or the end of input and
    // not inside the comment.
    pos_ = end;
    if (!is_line_doc_comment(begin)) return true;
    // `end < size_` means an LF follows, so the CR belongs to the line end and leaves both text
    // and span. A CR at the end of input stays and is refused as a bare one.
    if (end > begin + 3 && src_[end - 1] == '\r' && end < size_) --end;
    return doc_comment(byte_at(begin + 2) == '!', begin, begin + 3, end, end,
                       "bare CR not allowed in doc-comment");
  }

  bool block_comment() {
    std::uint32_t begin = pos_;
    bool doc = is_block_doc_comment(begin);
    std::uint32_t end = block_comment_end(begin);
    if (end == 0) {
      return fail(
          doc ? "unterminated block doc-comment" : "unterminated block comment",
          begin);
    }
    pos_ = end;
    if (!doc) return true;
    return doc_comment(byte_at(begin + 2) == '!', begin, begin + 3, end - 2,
                       end, "bare CR not allowed in block doc-comment");
  }

  // `#[doc = "..."]` (or `#![doc = "..."]`), every token on the comment's
  // span, both `#` and `!` alone as the compiler's bridge makes them.
  bool doc_comment(bool inner, std::uint32_t begin, std::uint32_t content_begin,
                   std::uint32_t content_end, std::uint32_t end,
                   const char* bare_cr_message) {
    // Line ends are converted first, so any CR that is still there is a bare one.
    std::string content =
        without_crlf(src_.substr(content_begin, content_end - content_begin));
    if (std::size_t cr = content.find('\r'); cr != std::string::npos) {
      return fail(bare_cr_message, begin);
    }
    SpanId comment = span(begin, end);
    emit(buffer_.add_punct('#', Spacing::alone, comment));
    if (inner) emit(buffer_.add_punct('!', Spacing::alone, comment));
    TokenId body[] = {
        buffer_.add_ident("doc", false, comment),
        buffer_.add_punct('=', Spacing::alone, comment),
        buffer_.add_literal(LiteralKind::string,
                            lexing::doc_string_literal(content), comment),
    };
    TokenId group =
        buffer_.add_group(Delimiter::bracket, comment, comment, comment);
    // The three tokens are handed over as a finished list. They bypass emit(), which would put
    // them beside the group instead of inside it.
    buffer_.set_children(group, body);
    emit(group);
    return true;
  }

  std::string_view src_;
  std::uint32_t size_ = 0;
  TokenBuffer& buffer_;
  SourceMap& map_;
  LexOptions options_;
  std::uint32_t pos_ = 0;
  // Open groups from the outside in. The first frame is the source's top level, and the last
  // receives each new token.
  std::vector<Frame> stack_;
  std::optional<LexError> error_;
};

}  // namespace

// When lexing fails the result has no token list, but tokens added before the error are not taken
// back out of `buffer`.
LexResult lex(std::string_view source, TokenBuffer& buffer, SourceMap& map,
              LexOptions options) {
  return Lexer(source, buffer, map, options).run();
}

}  // namespace lunvek
