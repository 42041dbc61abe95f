/*
 * Compares a parsed path with text such as "core::arch", cutting the text at each `::` and
 * matching piece against segment without building a string.
 */
#include "syntax/path_match.h"

namespace lunvek {

bool is_path_eq(const TokenBuffer& buffer, const Path& path,
                std::string_view text) {
  if (path.has_generic_args) return false;
  std::size_t segment = 0;
  std::size_t piece_start = 0;
  while (true) {
    std::size_t piece_end = text.find("::", piece_start);
    std::string_view piece =
        text.substr(piece_start, piece_end == std::string_view::npos
                                     ? std::string_view::npos
                                     : piece_end - piece_start);
    if (segment >= path.segments.size()) return false;
    TokenId id = path.segments[segment];
    std::string_view name = buffer.text(id);
    // A raw identifier's text lacks its prefix, so raw `type` equals the piece "r#type" and not
    // "type".
    bool equal = buffer[id].raw
                     ? piece.size() == name.size() + 2 &&
                           piece.substr(0, 2) == "r#" && piece.substr(2) == name
                     : piece == name;
    if (!equal) return false;
    ++segment;
    if (piece_end == std::string_view::npos) break;
    piece_start = piece_end + 2;
  }
  // The text has run out; `a::b` against "a" stops here with one of two segments matched, and is
  // unequal.
  return segment == path.segments.size();
}

}  // namespace lunvek
