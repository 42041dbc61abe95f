#include "lex/print_text.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek {
namespace {

char open_char(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::parenthesis:
      return '(';
    case Delimiter::bracket:
      return '[';
    default:
      return '{';
  }
}

char close_char(Delimiter delimiter) {
  switch (delimiter) {
    case Delimiter::parenthesis:
      return ')';
    case Delimiter::bracket:
      return ']';
    default:
      return '}';
  }
}

// What the next piece of text is, as far as the separator before it cares.
enum class Next { punct, ident, close, other };

class Printer {
 public:
  explicit Printer(TokenBuffer& buffer) : buffer_(buffer) {}

  std::string print(std::span<const TokenId> ids) {
    // Groups are walked with an explicit stack: input may nest deeply.
    std::vector<Level> stack;
    stack.push_back(Level{0, static_cast<std::uint32_t>(ids.size()), true,
                          Delimiter::none});
    while (!stack.empty()) {
      Level& level = stack.back();
      if (level.pos == level.end) {
        Delimiter delimiter = level.delimiter;
        stack.pop_back();
        if (delimiter != Delimiter::none) {
          --depth_;
          write_close(close_char(delimiter));
        }
        continue;
      }
      TokenId id = level.top ? ids[level.pos] : buffer_.child(level.pos);
      ++level.pos;
      Token token = buffer_[id];
      if (token.kind == TokenKind::group) {
        TokenRange contents = buffer_.contents(id);
        Delimiter delimiter = token.delimiter();
        if (delimiter != Delimiter::none) {
          write_open(open_char(delimiter));
          ++depth_;
        }
        // `level` may dangle once the stack grows.
        stack.push_back(Level{contents.begin, contents.end, false, delimiter});
        continue;
      }
      write_leaf(id, token);
    }
    // A stream starting `#!` that is not an inner attribute would be taken
    // for a shebang line and dropped.
    if (out_.size() >= 2 && out_[0] == '#' && out_[1] == '!') {
      std::size_t next = out_.find_first_not_of(" \n", 2);
      if (next == std::string::npos || out_[next] != '[') out_ = " " + out_;
    }
    return std::move(out_);
  }

 private:
  struct Level {
    std::uint32_t pos;
    std::uint32_t end;
    bool top;  // positions index the caller's ids, not the buffer
    Delimiter delimiter;
  };

  void separate(Next next, char next_char) {
    if (out_.empty()) return;
    if (after_open_ && next == Next::close) return;
    if (glue_punct_ && next == Next::punct &&
        !(last_char_ == '/' && (next_char == '/' || next_char == '*'))) {
      return;  // `//` or `/*` would open a comment
    }
    if (glue_ident_ && next == Next::ident) return;
    out_ += newline_after_ ? '\n' : ' ';
  }

  // What the token just written asks of the next one, flags of After.
  enum After : unsigned {
    spaced = 0,
    // Joint punctuation: the next punctuation follows it without a space.
    glues_punct = 1,
    // The quote of a lifetime: its identifier follows without a space.
    glues_ident = 2,
    // `;` and a top-level `}`: a line ends after it.
    ends_line = 4,
  };

  void remember(char last, unsigned after) {
    last_char_ = last;
    glue_punct_ = (after & glues_punct) != 0;
    glue_ident_ = (after & glues_ident) != 0;
    newline_after_ = (after & ends_line) != 0;
    after_open_ = false;
  }

  void write_open(char c) {
    separate(Next::other, c);
    out_ += c;
    remember(c, spaced);
    after_open_ = true;
  }

  void write_close(char c) {
    separate(Next::close, c);
    out_ += c;
    remember(c, c == '}' && depth_ == 0 ? ends_line : spaced);
  }

  void write_leaf(TokenId id, const Token& token) {
    switch (token.kind) {
      case TokenKind::punct: {
        char c = buffer_.text(id).empty() ? ' ' : buffer_.text(id)[0];
        bool joint = token.spacing() == Spacing::joint;
        separate(Next::punct, c);
        out_ += c;
        remember(c, (joint ? glues_punct : spaced) |
                        (c == '\'' ? glues_ident : spaced) |
                        (c == ';' ? ends_line : spaced));
        return;
      }
      case TokenKind::ident:
        separate(Next::ident, 'a');
        if (token.raw) out_ += "r#";
        out_ += buffer_.text(id);
        break;
      case TokenKind::literal:
        separate(Next::other, '0');
        write_literal_text(buffer_.text(id));
        break;
      case TokenKind::opaque:
      case TokenKind::group:
        separate(Next::other, '/');
        out_ += "/*opaque*/";
        break;
    }
    remember('a', spaced);
  }

  // A literal's text comes from the source with each CR LF read as LF, so
  // a CR before an LF in it (possible only in the whitespace a string
  // continuation skips, after CR CR LF in the source) is written doubled to
  // read back as the same text.
  void write_literal_text(std::string_view text) {
    if (text.find('\r') == std::string_view::npos) {
      out_ += text;
      return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        out_ += '\r';
      }
      out_ += text[i];
    }
  }

  TokenBuffer& buffer_;
  std::string out_;
  std::uint32_t depth_ = 0;
  char last_char_ = 0;
  bool glue_punct_ = false;
  bool glue_ident_ = false;
  bool newline_after_ = false;
  bool after_open_ = false;
};

}  // namespace

std::string print_tokens(TokenBuffer& buffer, std::span<const TokenId> ids) {
  return Printer(buffer).print(ids);
}

}  // namespace lunvek
