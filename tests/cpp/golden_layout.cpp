#include "golden_layout.h"

#include <span>
#include <string>
#include <string_view>

#include "lex/lexer.h"

namespace lunvek::testing {
namespace {

class Layout {
 public:
  explicit Layout(std::string_view printed) : text_(printed), map_(text_) {}

  std::string run() {
    LexResult lexed = lex(text_, buffer_, map_);
    if (!lexed.ok) return std::string(text_);
    block_contents(buffer_.ids(lexed.tokens), 0);
    if (!out_.empty()) out_ += '\n';
    return std::move(out_);
  }

 private:
  bool is_punct(TokenId id, char c) {
    const Token& token = buffer_[id];
    return token.kind == TokenKind::punct &&
           buffer_.text(id) == std::string_view(&c, 1);
  }
  bool is_brace_group(TokenId id) {
    const Token& token = buffer_[id];
    return token.kind == TokenKind::group &&
           token.delimiter() == Delimiter::brace;
  }

  // A brace group holding statements, items or match arms gets lines of
  // its own; one holding an expression, fields or a message stays on its
  // line.
  bool is_block(TokenId group) {
    for (TokenId id : buffer_.ids(buffer_.contents(group))) {
      if (is_punct(id, ';') || is_brace_group(id)) return true;
    }
    return has_arms(group);
  }

  // Match arms: a `=>` among the group's own tokens.
  bool has_arms(TokenId group) {
    auto ids = buffer_.ids(buffer_.contents(group));
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
      if (is_punct(ids[i], '=') && is_punct(ids[i + 1], '>') &&
          buffer_[ids[i]].spacing() == Spacing::joint) {
        return true;
      }
    }
    return false;
  }

  // What may follow a `}` on its line: `} else`, `},`, `}.f()`, `};`.
  bool continues_line(TokenId id) {
    const Token& token = buffer_[id];
    if (token.kind == TokenKind::ident) {
      std::string_view word = buffer_.text(id);
      return word == "else" || word == "as";
    }
    if (token.kind == TokenKind::group)
      return token.delimiter() != Delimiter::brace;
    if (token.kind != TokenKind::punct) return false;
    std::string_view c = buffer_.text(id);
    return c == "," || c == "." || c == "?" || c == ";" || c == "=" || c == ")";
  }

  // `arms`: the contents are match arms, one to a line.
  void block_contents(std::span<const TokenId> ids, int indent,
                      bool arms = false) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      TokenId id = ids[i];
      bool attribute = starts_line() && is_punct(id, '#');
      tree(id, indent);
      if (attribute) {
        // `#`, maybe `!`, then the bracket group: the attribute's own line.
        if (i + 1 < ids.size() && is_punct(ids[i + 1], '!'))
          tree(ids[++i], indent);
        if (i + 1 < ids.size()) tree(ids[++i], indent);
        request_line(indent);
        continue;
      }
      bool last = i + 1 == ids.size();
      if (is_punct(id, ';') || (arms && is_punct(id, ',')) ||
          (is_brace_group(id) && (last || !continues_line(ids[i + 1])))) {
        request_line(indent);
      }
    }
  }

  void tree(TokenId id, int indent) {
    const Token& token = buffer_[id];
    if (token.kind != TokenKind::group) {
      write(map_.begin(token.span), map_.end(token.span));
      return;
    }
    SpanId open = token.open_span, close = token.close_span;
    auto children = buffer_.ids(buffer_.contents(id));
    write(map_.begin(open), map_.end(open));
    if (token.delimiter() == Delimiter::brace && !children.empty() &&
        is_block(id)) {
      request_line(indent + 1);
      block_contents(children, indent + 1, has_arms(id));
      request_line(indent);
    } else {
      for (TokenId child : children) tree(child, indent);
    }
    write(map_.begin(close), map_.end(close));
  }

  bool starts_line() const { return out_.empty() || line_requested_; }

  void request_line(int indent) {
    line_requested_ = true;
    line_indent_ = indent;
  }

  // Copies the token text at [begin, end), after a separator: none where
  // the printer glued it to the previous token, else a space or a new line.
  void write(std::uint32_t begin, std::uint32_t end) {
    if (out_.empty()) {
      out_.append(text_.substr(0, begin));  // a leading space that guards `#!`
    } else if (begin != last_end_) {
      if (line_requested_) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(line_indent_) * 4, ' ');
      } else {
        out_ += ' ';
      }
    }
    line_requested_ = false;
    out_.append(text_.substr(begin, end - begin));
    last_end_ = end;
  }

  std::string_view text_;
  SourceMap map_;
  TokenBuffer buffer_;
  std::string out_;
  std::uint32_t last_end_ = 0;
  bool line_requested_ = false;
  int line_indent_ = 0;
};

}  // namespace

std::string lay_out(std::string_view printed) { return Layout(printed).run(); }

}  // namespace lunvek::testing
