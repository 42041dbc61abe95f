// Random token trees through the parser: it must never crash, and whatever
// it accepts must print back, from its parts, to exactly the input.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string_view>

#include "syntax/parse.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

// Builds random streams: item skeletons whose holes (`?`) take random runs
// of the words item syntax is made of, so that a fair share of them parse
// and the rest fail somewhere inside.
class RandomTrees {
 public:
  // The engine's sequence is fixed by the standard, but uniform_int_distribution is not, so a seed
  // repeats the same trees only with the same standard library.
  explicit RandomTrees(std::uint32_t seed) : random_(seed) {}

  // One stream in four is loose words from the start; the others begin with an item skeleton. The
  // ids are gathered first and then added to the buffer as one list, whose range is the stream.
  TokenRange stream(TokenBuffer& buffer) {
    TokenStream ids;
    if (pick(4) == 0) {
      fill(buffer, ids, 0);
    } else {
      item(buffer, ids, 0);
    }
    return buffer.add_list(ids);
  }

 private:
  // `(?)`, `[?]`, `{?}` are groups around a hole; `{items}` a group of
  // items; `<>` any delimiter around a hole.
  void item(TokenBuffer& buffer, TokenStream& ids, int depth) {
    // Words are told apart by the spaces between them. `<?>` becomes a group with a randomly
    // chosen delimiter, not a pair of angle bracket tokens.
    static constexpr std::string_view skeletons[] = {
        "? fn x ? (?) ? {?}",
        "#[?] pub ? fn x <?> (?) -> ? where ? {?}",
        "fn x (& ? self , ? : ? , ?) {?}",
        "pub (?) unsafe extern ? fn x () ;",
        "impl ? x ? {items}",
        "impl <?> ? for ? where ? {items}",
        "unsafe impl ? {items}",
        "default ? fn x () {?}",
        "? mod x {items}",
        "mod x ;",
        "const x : ? = ? ;",
        "static ? x : ? ;",
        "struct x ? ;",
        "struct x <?> ? {?}",
        "x ! (?) ;",
        "x :: ? ! {?}",
        "trait x ? {?}",
        "type x <?> = ? ;",
        "use ? ;",
        "extern ? {?}",
        "#! [?] ?",
        "<> ?",
    };
    std::string_view skeleton = skeletons[pick(std::size(skeletons))];
    std::size_t at = 0;
    while (at < skeleton.size()) {
      std::size_t space = skeleton.find(' ', at);
      // The last word has no space after it and ends at the skeleton's size; `at` then goes one
      // past that size, which ends the loop.
      if (space == std::string_view::npos) space = skeleton.size();
      std::string_view word = skeleton.substr(at, space - at);
      at = space + 1;
      if (word == "?") {
        // Half of the holes are left empty at once. The others ask for fewer than 3 tokens, since
        // fill draws its count from 0 to `most` - 1.
        if (pick(2)) fill(buffer, ids, depth + 1, 3);
      } else if (word == "{items}") {
        TokenStream inner;
        // Up to three items go inside, but none from depth 3 on, which keeps modules and impl
        // blocks from nesting without end.
        for (std::size_t n = depth < 3 ? pick(4) : 0; n > 0; --n) {
          item(buffer, inner, depth + 1);
        }
        ids.push_back(group(buffer, Delimiter::brace, inner));
      } else if (word.size() == 3 && word[1] == '?') {
        TokenStream inner;
        fill(buffer, inner, depth + 1, 4);
        Delimiter delimiter = word[0] == '('   ? Delimiter::parenthesis
                              : word[0] == '[' ? Delimiter::bracket
                              : word[0] == '{'
                                  ? Delimiter::brace
                                  : static_cast<Delimiter>(pick(4));
        ids.push_back(group(buffer, delimiter, inner));
      } else if (word == "<>") {
        TokenStream inner;
        item(buffer, inner, depth + 1);
        ids.push_back(group(buffer, static_cast<Delimiter>(pick(4)), inner));
      } else if (word.size() == 1 && !std::isalpha(word[0]) && word[0] != '_') {
        // The letter and underscore tests keep one-letter names such as `x` out of the
        // punctuation.
        ids.push_back(buffer.add_punct(word[0], Spacing::alone, span()));
      } else if (word == "::" || word == "->") {
        // A two-character operator is two tokens, and the joint spacing on the first one marks
        // that the second follows directly, as in `->`.
        ids.push_back(buffer.add_punct(word[0], Spacing::joint, span()));
        ids.push_back(buffer.add_punct(word[1], Spacing::alone, span()));
      } else {
        ids.push_back(buffer.add_ident(word, false, span()));
      }
    }
  }

  void fill(TokenBuffer& buffer, TokenStream& ids, int depth,
            std::size_t most = 14) {
    static constexpr std::string_view words[] = {
        "fn",     "pub",   "crate",       "impl", "mod",    "unsafe", "extern",
        "const",  "async", "default",     "safe", "union",  "auto",   "trait",
        "struct", "enum",  "type",        "use",  "static", "where",  "for",
        "self",   "mut",   "ref",         "dyn",  "in",     "super",  "x",
        "T",      "_",     "macro_rules", "let",  "Self",   "as",     "gen"};
    static constexpr char puncts[] = "#!:;,<>-=&'.@+?*";
    // The count is the number of draws, not of tokens: a draw can add a whole group, or nothing
    // once the depth limit is reached.
    for (std::size_t count = pick(most); count > 0; --count) {
      // Of ten values, four give a word, three a punctuation character, one a literal and two a
      // group.
      std::size_t choice = pick(10);
      if (choice < 4) {
        ids.push_back(buffer.add_ident(words[pick(std::size(words))],
                                       pick(20) == 0, span()));
      } else if (choice < 7) {
        // The 1 taken off is the terminating null of the character array, which must not be drawn.
        char c = puncts[pick(sizeof puncts - 1)];
        Spacing spacing = pick(2) ? Spacing::joint : Spacing::alone;
        ids.push_back(buffer.add_punct(c, spacing, span()));
      } else if (choice < 8) {
        bool text = pick(2);
        ids.push_back(buffer.add_literal(
            text ? LiteralKind::string : LiteralKind::integer,
            text ? "\"C\"" : "1", span()));
      } else if (depth < 4) {
        // Groups stop at depth 4, where draws 8 and 9 add nothing. Together with the smaller count
        // of at most five draws, this bounds the recursion.
        TokenStream inner;
        fill(buffer, inner, depth + 1, 6);
        ids.push_back(group(buffer, static_cast<Delimiter>(pick(4)), inner));
      }
    }
  }

  TokenId group(TokenBuffer& buffer, Delimiter delimiter,
                const TokenStream& inner) {
    // The contents are already complete when the group is added, so inner groups enter the buffer
    // before the outer one that lists them.
    TokenId id = buffer.add_group(delimiter, span(), span(), span());
    buffer.set_children(id, inner);
    return id;
  }
  std::size_t pick(std::size_t n) {
    // The distribution includes both ends, hence n - 1. `n` must be at least 1, as 0 would wrap to
    // the largest size_t.
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }
  // The counter is raised before it is read, so numbering starts at 1 and goes on across the
  // rounds that share this object.
  SpanId span() { return ++next_span_; }

  std::mt19937 random_;
  SpanId next_span_ = 0;
};

// Parameters, commas and the variadic together are the whole list.
void expect_params_cover(TokenBuffer& buffer, const Signature& sig) {
  std::uint32_t covered = 0;
  std::uint32_t last_end = 0;
  for (const FnParam& param : sig.params) {
    // Ranges must come in order without overlap; otherwise a token counted twice could hide one
    // that was left out of the sum.
    EXPECT_GE(param.range.begin, last_end);
    last_end = param.range.end;
    covered += param.range.size();
  }
  covered += sig.variadic.range.size();
  covered += static_cast<std::uint32_t>(sig.param_commas.size());
  // For `(a: u8, b: u8)` the sum is 3 + 3 tokens of parameters and 1 comma, which equals the 7
  // tokens in the group.
  EXPECT_EQ(covered, buffer.contents(sig.params_group).size());
}

TEST(RandomTrees, ParsesNeverCrashAndAcceptedInputPrintsBack) {
  RandomTrees trees(20240601);
  int accepted = 0;
  int accepted_modules = 0;
  for (int round = 0; round < 30000; ++round) {
    TokenBuffer buffer;
    TokenRange stream = trees.stream(buffer);
    // The same cursor serves all three parses below, and each starts at the beginning of the
    // stream because none of them moves the caller's cursor.
    Cursor cursor(buffer, stream, call_site_span);
    Result<Item> item = parse_whole_item(cursor);
    if (item.ok()) {
      ++accepted;
      TokenStream printed;
      print_item(buffer, *item, printed);
      // Token ids are compared, not texts, so a token that was dropped, moved or replaced by an
      // equal-looking one fails. The round number, with the fixed seed, is enough to find the
      // input again.
      ASSERT_EQ(printed, ids_of(buffer, stream)) << "round " << round;
      if (item->kind == ItemKind::function) {
        expect_params_cover(buffer, item->fn->sig);
      }
    } else {
      EXPECT_FALSE(item.error().message.empty());
    }
    // This runs whether or not the item parse succeeded, so the module parser also meets input
    // that is no item at all.
    Result<Item> mod = parse_whole_module(cursor);
    if (mod.ok()) {
      ++accepted_modules;
      TokenStream printed;
      print_item(buffer, *mod, printed);
      ASSERT_EQ(printed, ids_of(buffer, stream)) << "round " << round;
    }
    (void)parse_whole_string_literal(cursor);
  }
  // Enough of the input is item syntax for the round trip to mean something.
  EXPECT_GT(accepted, 5000);
  // The bar is lower than for items because only streams that hold a `mod` can count here.
  EXPECT_GT(accepted_modules, 500);
}

}  // namespace
}  // namespace lunvek
