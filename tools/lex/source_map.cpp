/*
 * Turns byte offsets into lines, columns and line text, and keeps the byte ranges behind span ids.
 * The constructor records where each line begins and reserves span 0; later ids are indexes into
 * two parallel arrays. Reading a span sends its id through host_span first and gives 0 for one
 * past the arrays.
 */
#include <algorithm>
#include <string_view>

#include "lex/lexer.h"

namespace lunvek {

SourceMap::SourceMap(std::string_view source) : source_(source) {
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\n') {
      line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
  // Id 0 is the call site, which points nowhere in the source.
  begins_.push_back(0);
  ends_.push_back(0);
}

SpanId SourceMap::add(std::uint32_t begin, std::uint32_t end) {
  begins_.push_back(begin);
  ends_.push_back(end);
  return static_cast<SpanId>(begins_.size() - 1);
}

std::uint32_t SourceMap::begin(SpanId span) const {
  span = host_span(span);
  return span < begins_.size() ? begins_[span] : 0;
}

std::uint32_t SourceMap::end(SpanId span) const {
  span = host_span(span);
  return span < ends_.size() ? ends_[span] : 0;
}

SourceMap::Location SourceMap::location(std::uint32_t byte_offset) const {
  std::size_t offset = std::min<std::size_t>(byte_offset, source_.size());
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(),
                                static_cast<std::uint32_t>(offset));
  auto line_index =
      static_cast<std::uint32_t>(after - line_starts_.begin() - 1);
  std::uint32_t column = 1;
  for (std::size_t i = line_starts_[line_index]; i < offset; ++i) {
    // Continuation bytes do not start a character.
    if ((static_cast<unsigned char>(source_[i]) & 0xC0) != 0x80) ++column;
  }
  return {line_index + 1, column};
}

std::string_view SourceMap::line_text(std::uint32_t line) const {
  if (line == 0 || line > line_starts_.size()) return {};
  std::size_t begin = line_starts_[line - 1];
  std::size_t end =
      line < line_starts_.size() ? line_starts_[line] - 1 : source_.size();
  // The newline is already left out; this drops the CR of a CR LF ending.
  if (end > begin && source_[end - 1] == '\r') --end;
  return source_.substr(begin, end - begin);
}

}  // namespace lunvek
