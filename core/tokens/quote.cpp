#include "tokens/quote.h"

#include "tokens/call_aborted.h"
#include "tokens/ident_chars.h"
#include "tokens/small_vec.h"
#include "tokens/string.h"
#include "tokens/vec.h"

namespace lunvek {
namespace {

inline bool is_space(char c) { return c == ' ' || c == '\n' || c == '\t'; }

Delimiter delimiter_of(char open) {
  switch (open) {
    case '(':
      return Delimiter::parenthesis;
    case '[':
      return Delimiter::bracket;
    default:
      return Delimiter::brace;
  }
}

constexpr std::uint32_t not_shared = UINT32_MAX;

// A template read into steps, so that the text is scanned once per thread
// rather than once per use: the rewrites quote the same few templates for
// every function.
struct Step {
  enum Kind : std::uint8_t { ident, punct, open, close, piece } kind = ident;
  char c = 0;  // punctuation or opening delimiter
  Spacing spacing = Spacing::alone;
  // ident and piece: where its name starts in the template, and its length.
  // open: the index of the matching close step.
  std::uint32_t at = 0;
  std::uint32_t size = 0;
  // piece: where its hole stood in the list of the last call; each
  // template has one caller, which lists its holes in one order, so this is
  // found once and then only confirmed.
  mutable std::uint32_t hole_hint = 0;
  // piece: the caller's spelling of the name that matched last (a string
  // literal, so the same call passes the same pointer).
  mutable const char* hole_seen = nullptr;
  // An identifier, or a group without pieces, comes out the same every
  // time: its number among the tokens a buffer shares
  // (TokenBuffer::shared_template_token).
  std::uint32_t shared = not_shared;
};

struct Program {
  String text;
  // The caller's template text it was read from: templates are string
  // literals, so a call site passes the same pointer every time.
  const char* source = nullptr;
  Vec<Step> steps;
};

// Reads a template that Template has checked: its delimiters match and each
// hole has a name.
Program read_template(Text tmpl, std::uint32_t& next_shared) {
  Program program{String(tmpl), nullptr, {}};
  // The open steps not closed yet, and whether a piece stands inside them.
  struct Opened {
    std::size_t step = 0;
    bool has_piece = false;
  };
  SmallVec<Opened, 8> opened;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    char c = tmpl[i];
    Step step;
    if (is_space(c)) {
      ++i;
      continue;
    }
    if (c == '$') {
      std::size_t start = ++i;
      while (i < tmpl.size() && is_ascii_ident_continue(tmpl[i])) ++i;
      step.kind = Step::piece;
      step.at = static_cast<std::uint32_t>(start);
      step.size = static_cast<std::uint32_t>(i - start);
      for (Opened& group : opened) group.has_piece = true;
    } else if (is_ascii_ident_start(c)) {
      std::size_t start = i;
      while (i < tmpl.size() && is_ascii_ident_continue(tmpl[i])) ++i;
      step.kind = Step::ident;
      step.at = static_cast<std::uint32_t>(start);
      step.size = static_cast<std::uint32_t>(i - start);
      step.shared = next_shared++;
    } else if (c == '(' || c == '[' || c == '{') {
      opened.push_back({program.steps.size(), false});
      step.kind = Step::open;
      step.c = c;
      ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      Opened group = opened.back();
      opened.pop_back();
      Step& open_step = program.steps[group.step];
      open_step.at = static_cast<std::uint32_t>(program.steps.size());
      if (!group.has_piece) open_step.shared = next_shared++;
      step.kind = Step::close;
      ++i;
    } else {
      bool joint = i + 1 < tmpl.size() && !is_space(tmpl[i + 1]) &&
                   !is_ascii_ident_start(tmpl[i + 1]) && tmpl[i + 1] != '$' &&
                   tmpl[i + 1] != '(' && tmpl[i + 1] != '[' &&
                   tmpl[i + 1] != '{' && tmpl[i + 1] != ')' &&
                   tmpl[i + 1] != ']' && tmpl[i + 1] != '}';
      step.kind = Step::punct;
      step.c = c;
      step.spacing = joint ? Spacing::joint : Spacing::alone;
      ++i;
    }
    program.steps.push_back(step);
  }
  return program;
}

// Every template this thread has read, found by its text.
struct ProgramCache {
  Vec<Program> programs;
  std::uint32_t shared_tokens = 0;

  const Program* find(Text tmpl) const {
    for (const Program& program : programs) {
      if (program.source == tmpl.data() && program.text.size() == tmpl.size()) {
        return &program;
      }
    }
    for (const Program& program : programs) {
      if (program.text == tmpl) return &program;
    }
    return nullptr;
  }

  const Program& add(Text tmpl) {
    Program program = read_template(tmpl, shared_tokens);
    program.source = tmpl.data();
    programs.push_back(std::move(program));
    return programs.back();
  }
};

thread_local ProgramCache cache;

const Piece& piece_for(const Program& program, const Step& step,
                       std::initializer_list<Hole> holes) {
  Text name = Text(program.text).substr(step.at, step.size);
  const Hole* list = holes.begin();
  if (step.hole_hint < holes.size()) {
    Text hinted = list[step.hole_hint].name;
    if ((hinted.data() == step.hole_seen && hinted.size() == name.size()) ||
        hinted == name) {
      step.hole_seen = hinted.data();
      return list[step.hole_hint].piece;
    }
  }
  for (std::size_t i = 0; i < holes.size(); ++i) {
    if (list[i].name == name) {
      step.hole_hint = static_cast<std::uint32_t>(i);
      step.hole_seen = list[i].name.data();
      return list[i].piece;
    }
  }
  internal_error("template hole not filled");
}

void run(TokenBuffer& buffer, TokenStream& out, const Program& program,
         std::initializer_list<Hole> holes) {
  // Tokens of the groups still open stand at the end of `out`, each group's
  // from the position recorded when it opened: no allocation per group.
  struct Open {
    Delimiter delimiter = Delimiter::none;
    std::size_t first = 0;
    std::uint32_t shared = 0;
  };
  SmallVec<Open, 8> open;
  const Vec<Step>& steps = program.steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    switch (step.kind) {
      case Step::piece: {
        const Piece& piece = piece_for(program, step, holes);
        append_ids(out, {piece.data, piece.size});
        break;
      }
      case Step::ident: {
        TokenId id = buffer.shared_template_token(step.shared);
        if (id == no_token) {
          id = buffer.add_ident(Text(program.text).substr(step.at, step.size),
                                false, call_site_span);
          buffer.share_template_token(step.shared, id);
        }
        out.push_back(id);
        break;
      }
      case Step::open: {
        TokenId id = buffer.shared_template_token(step.shared);
        if (id != no_token) {
          out.push_back(id);
          i = step.at;  // past the close
          break;
        }
        open.push_back({delimiter_of(step.c), out.size(), step.shared});
        break;
      }
      case Step::close: {
        Open group = open.back();
        open.pop_back();
        TokenId id =
            make_group(buffer, group.delimiter,
                       {out.data() + group.first, out.size() - group.first},
                       call_site_span);
        buffer.share_template_token(group.shared, id);
        out.resize(group.first);
        out.push_back(id);
        break;
      }
      case Step::punct:
        out.push_back(buffer.call_site_punct(step.c, step.spacing));
        break;
    }
  }
}

}  // namespace

void quote(TokenBuffer& buffer, TokenStream& out, Template tmpl,
           std::initializer_list<Hole> holes) {
  const Program* program = cache.find(tmpl.text());
  if (program == nullptr) program = &cache.add(tmpl.text());
  run(buffer, out, *program, holes);
}

bool is_valid_ident_text(Text text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  if (text.empty() || !is_ascii_ident_start(text[0])) return false;
  for (char c : text) {
    if (!is_ascii_ident_continue(c)) return false;
  }
  return true;
}

TokenId make_ident(TokenBuffer& buffer, Text text, SpanId span) {
  if (!is_valid_ident_text(text)) {
    throw CallAborted("`" + quoted_string(text) +
                      "` is not a valid identifier");
  }
  return buffer.add_ident(text, false, span);
}

TokenId make_group(TokenBuffer& buffer, Delimiter delimiter,
                   Slice<const TokenId> contents, SpanId span) {
  TokenId group = buffer.add_group(delimiter, span, span, span);
  buffer.set_children(group, contents);
  return group;
}

TokenId make_string_literal(TokenBuffer& buffer, Text value, SpanId span) {
  return buffer.add_literal(LiteralKind::string, quoted_string(value).view(),
                            span);
}

String quoted_string(Text value) {
  static const char hex[] = "0123456789abcdef";
  String out = "\"";
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u{";
          if (c >= 0x10) out += hex[c >> 4];
          out += hex[c & 15];
          out += '}';
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace lunvek
