// Renders one diagnostic the way rustc shows it: a header, then the source
// lines it concerns with carets under the exact columns of its span.
//
//   FILE:LINE:COLUMN: error: MESSAGE
//     |
//   9 | #[inline(never)]
//     | ^^^^^^^^^^^^^^^^
//
// A span over several lines is drawn as rustc draws it, with a rule from its
// first column down to its last.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "expander.h"
#include "lex/lexer.h"

namespace lunvek {

// Escape sequences around each part of a diagnostic; all empty for plain
// text.
struct Palette {
  const char* error = "";    // the word "error" and the carets
  const char* message = "";  // the message text
  const char* gutter = "";   // line numbers, `|`, `=`
  const char* reset = "";
};

inline Palette plain_palette() { return {}; }

inline Palette ansi_palette() {
  return {"\x1b[1;31m", "\x1b[1m", "\x1b[1;34m", "\x1b[0m"};
}

namespace snippet_detail {

// rustc shows a tab as four spaces; carets must line up with that.
constexpr std::uint32_t tab_width = 4;

// Screen columns taken by `text`: one per character, `tab_width` per tab.
inline std::uint32_t display_width(std::string_view text) {
  std::uint32_t width = 0;
  for (char c : text) {
    if (c == '\t') {
      width += tab_width;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++width;
    }
  }
  return width;
}

inline std::string expand_tabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      out.append(tab_width, ' ');
    } else {
      out += c;
    }
  }
  return out;
}

// The byte offset of `line`'s first character in the source.
inline std::uint32_t line_start(const SourceMap& map, std::uint32_t line) {
  return static_cast<std::uint32_t>(map.line_text(line).data() -
                                    map.source().data());
}

// Screen column (0-based) of byte `offset`, which lies on `line`.
inline std::uint32_t column_of(const SourceMap& map, std::uint32_t line,
                               std::uint32_t offset) {
  std::string_view text = map.line_text(line);
  std::uint32_t start = line_start(map, line);
  std::uint32_t bytes = offset > start ? offset - start : 0;
  return display_width(
      text.substr(0, std::min<std::size_t>(bytes, text.size())));
}

// Screen columns of the character that starts at byte `offset` (a tab is
// wider than one).
inline std::uint32_t char_width_at(const SourceMap& map, std::uint32_t offset) {
  std::string_view source = map.source();
  return offset < source.size() && source[offset] == '\t' ? tab_width : 1;
}

class Writer {
 public:
  Writer(const Palette& palette, std::uint32_t gutter_width)
      : palette_(palette), gutter_width_(gutter_width) {}

  // `NN | ` before a source line, or `   | ` before a marker line.
  void gutter(std::uint32_t line_number = 0) {
    std::string number = line_number == 0 ? "" : std::to_string(line_number);
    out += palette_.gutter;
    out.append(gutter_width_ - number.size(), ' ');
    out += number;
    out += " |";
    out += palette_.reset;
  }

  void source_line(std::uint32_t number, std::string_view prefix,
                   std::string_view text) {
    gutter(number);
    std::string body = expand_tabs(text);
    if (!prefix.empty() || !body.empty()) out += ' ';
    colour(palette_.error, prefix);
    out += body;
    trim_trailing_spaces();
    out += '\n';
  }

  void marker_line(std::string_view marker) {
    gutter();
    out += ' ';
    colour(palette_.error, marker);
    out += '\n';
  }

  void elision() {
    out += palette_.gutter;
    out += "...";
    out += palette_.reset;
    out += '\n';
  }

  void colour(const char* style, std::string_view text) {
    if (text.empty()) return;
    out += style;
    out += text;
    out += palette_.reset;
  }

  std::string out;

 private:
  void trim_trailing_spaces() {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }

  const Palette& palette_;
  std::uint32_t gutter_width_;
};

}  // namespace snippet_detail

// The diagnostic as text, ending in a newline. `path` names the file in the
// header (`-` is shown as `<stdin>`).
inline std::string render_diagnostic(std::string_view path,
                                     const SourceMap& map,
                                     const ExpandDiagnostic& diagnostic,
                                     const Palette& palette) {
  using namespace snippet_detail;
  std::uint32_t size = static_cast<std::uint32_t>(map.source().size());
  std::uint32_t begin = std::min(diagnostic.begin, size);
  // The last byte the span covers; an empty span still marks one column.
  std::uint32_t last =
      diagnostic.end > begin ? std::min(diagnostic.end, size) - 1 : begin;
  // A span ending in a line break marks the line it ends, not the next one.
  while (last > begin &&
         (map.source()[last] == '\n' || map.source()[last] == '\r')) {
    --last;
  }
  SourceMap::Location first_at = map.location(begin);
  SourceMap::Location last_at = map.location(last);

  std::string header;
  header += path == "-" ? std::string_view("<stdin>") : path;
  header += ':' + std::to_string(first_at.line) + ':' +
            std::to_string(first_at.column) + ": ";
  header += palette.error;
  header += "error";
  header += palette.reset;
  header += palette.message;
  header += ": " + diagnostic.message;
  header += palette.reset;
  header += '\n';

  std::uint32_t gutter_width =
      static_cast<std::uint32_t>(std::to_string(last_at.line).size());
  Writer writer(palette, gutter_width);
  writer.out = header;
  writer.gutter();
  writer.out += '\n';

  std::uint32_t start_column = column_of(map, first_at.line, begin);
  if (first_at.line == last_at.line) {
    std::uint32_t end_column =
        column_of(map, last_at.line, last) + char_width_at(map, last);
    std::uint32_t width = std::max<std::uint32_t>(end_column - start_column, 1);
    writer.source_line(first_at.line, "", map.line_text(first_at.line));
    writer.marker_line(std::string(start_column, ' ') +
                       std::string(width, '^'));
  } else {
    // rustc's drawing: the first line is indented past a rule column, the
    // rule starts under the span's first column and ends under its last.
    writer.source_line(first_at.line, "  ", map.line_text(first_at.line));
    writer.marker_line(std::string(" ") + std::string(start_column + 1, '_') +
                       "^");
    // Long spans show their first two and last lines, as rustc does.
    std::uint32_t inner_last = last_at.line - 1;
    std::uint32_t shown_until =
        last_at.line - first_at.line > 4 ? first_at.line + 1 : inner_last;
    for (std::uint32_t line = first_at.line + 1; line <= shown_until; ++line) {
      writer.source_line(line, "| ", map.line_text(line));
    }
    if (shown_until < inner_last) writer.elision();
    writer.source_line(last_at.line, "| ", map.line_text(last_at.line));
    std::uint32_t end_column = column_of(map, last_at.line, last);
    writer.marker_line("|" + std::string(end_column + 1, '_') + "^");
  }
  if (!diagnostic.help.empty()) {
    writer.out += palette.gutter;
    writer.out.append(gutter_width + 1, ' ');
    writer.out += "=";
    writer.out += palette.reset;
    writer.out += palette.message;
    writer.out += " help";
    writer.out += palette.reset;
    writer.out += ": " + diagnostic.help + '\n';
  }
  return writer.out;
}

}  // namespace lunvek
