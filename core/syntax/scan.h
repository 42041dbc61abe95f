// Reading types, bounds, patterns and expressions as runs of token trees.
// Nothing here looks inside a group, so how deeply groups nest never
// matters; only angle brackets at the level being read are counted, since
// they are plain punctuation (`Vec<Option<u8>>` is `<`, `<`, `>`, `>`).
#pragma once

#include "syntax/expect.h"
#include "tokens/cursor.h"
#include "tokens/option.h"

namespace lunvek {

// Steps a cursor over token trees while keeping the angle-bracket depth of
// the trees stepped over. A `>` closes unless it ends `->` or `=>`.
class TopLevelScan {
 public:
  // `previous` is the tree just before the cursor at the same level, when
  // there is one, so a `>` right at the start is judged correctly.
  explicit TopLevelScan(Cursor& cursor, TokenId previous = no_token)
      : cursor_(cursor), previous_(previous) {}

  // Whether every `<` stepped over has been closed.
  [[nodiscard]] bool at_top() const { return depth_ == 0; }
  // Whether the next tree is a `>` that closes an angle bracket.
  [[nodiscard]] bool at_closing_angle() const;
  void step();
  // The tree stepped over last (or the one given at construction).
  [[nodiscard]] TokenId previous() const { return previous_; }

 private:
  Cursor& cursor_;
  TokenId previous_;
  std::uint32_t depth_ = 0;
};

// A macro_rules fragment (`$lt`, `$p`, `$body`, `$lit`, ...) reaches a macro
// as an invisible group around its tokens. Where such a group stands for
// one element, these read through it.

// The contents of the invisible group `ahead` trees past the cursor, with
// any invisible groups that are all of it unwrapped too; nothing when that
// tree is no invisible group.
Option<Cursor> inside_invisible(const Cursor& cursor, std::uint32_t ahead = 0);

// Whether the next tree is a function body: a brace group, written out or
// as a `$body:block`.
bool at_block(const Cursor& cursor);

// Whether a lifetime stands `ahead` trees past the cursor: `'a` (two trees)
// or a `$lt:lifetime` (one).
bool at_lifetime(const Cursor& cursor, std::uint32_t ahead = 0);
// How many trees that lifetime takes.
std::uint32_t lifetime_size(const Cursor& cursor, std::uint32_t ahead = 0);

// Whether the next tree is a `:` that is not half of `::`; `previous` is the
// tree before it, when there is one.
bool is_single_colon(const Cursor& cursor, TokenId previous = no_token);

// Steps over the rest of an item that ends with `;` or, when `brace_ends`,
// with a brace group outside angle brackets (`struct S<T> where T: X {}`);
// the terminator is consumed and returned. A `;` ends the item wherever it
// stands, since anywhere else it would be inside a group (`[u8; 4]`).
Result<TokenId> skip_to_item_end(Cursor& cursor, bool brace_ends);

}  // namespace lunvek
