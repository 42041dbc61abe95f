/*
 * Walks the text's pieces alongside the path's segments and stops at the first difference.
 */
#include "syntax/path_match.h"

namespace lunvek {

bool is_path_eq(const TokenBuffer& buffer, const Path& path, Text text) {
  if (path.has_generic_args) return false;
  std::size_t segment = 0;
  std::size_t piece_start = 0;
  while (true) {
    std::size_t piece_end = text.find("::", piece_start);
    Text piece = text.substr(piece_start, piece_end == Text::npos
                                              ? Text::npos
                                              : piece_end - piece_start);
    // Tested before indexing: `a::b` against path `a` ends here on its second piece.
    if (segment >= path.segments.size()) return false;
    TokenId id = path.segments[segment];
    Text name = buffer.text(id);
    // A raw name is held without its `r#`: `r#inline` has 8 characters against 6 + 2.
    bool equal = buffer[id].raw
                     ? piece.size() == name.size() + 2 &&
                           piece.substr(0, 2) == "r#" && piece.substr(2) == name
                     : piece == name;
    if (!equal) return false;
    ++segment;
    if (piece_end == Text::npos) break;
    piece_start = piece_end + 2;
  }
  // Leftover path segments are a mismatch.
  return segment == path.segments.size();
}

}  // namespace lunvek
