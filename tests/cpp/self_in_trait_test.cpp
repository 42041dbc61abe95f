// How `Self` is renamed in the local trait of a method's rewrite.
#include "function/self_in_trait.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core_printing.h"
#include "snippet.h"

namespace lunvek {
namespace {

using testing::Snippet;

// `source` is `TYPE @ SELF_TYPE`; the two ranges either side of the `@`.
struct Split {
  TokenRange type;
  TokenRange self_type;
};

Split split(Snippet& snippet) {
  TokenRange all = snippet.tokens();
  // Visits the top level only, so an `@` inside a group would not be found.
  for (std::uint32_t at = all.begin; at < all.end; ++at) {
    TokenId id = snippet.buffer().child(at);
    if (snippet.buffer()[id].kind == TokenKind::punct &&
        snippet.buffer().text(id) == "@") {
      // Both ranges leave out their end and the `@` itself. Counting from `all.begin`, `&Self @ S`
      // has its `@` at 2, so the type is 0 to 2 and the self type 3 to 4. For `@ S` the type is
      // empty.
      return {{all.begin, at}, {at + 1, all.end}};
    }
  }
  // Marks the test as failed but does not leave the function, so a value is still returned.
  ADD_FAILURE() << "no `@` in the snippet";
  return {};
}

std::string declared(const char* source, bool concrete = false) {
  Snippet snippet(source);
  Split parts = split(snippet);
  TokenStream out;
  declaration_type(snippet.buffer(), parts.type, {parts.self_type, concrete},
                   out);
  return snippet.words(std::span<const TokenId>(out.data(), out.size()));
}

std::string replaced(const char* source) {
  Snippet snippet(source);
  Split parts = split(snippet);
  TokenStream out;
  replace_self(snippet.buffer(), snippet.buffer().ids(parts.type),
               {parts.self_type, false}, out);
  return snippet.words(std::span<const TokenId>(out.data(), out.size()));
}

TEST(SelfInTrait, DeclarationTypeKeepsOnlyPlainAndReferencedSelf) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // `Self` stays when it is the whole type or stands behind a single `&`, with or without a
  // lifetime and `mut`. Anywhere deeper, even behind a second `&`, all tokens of the self type
  // take its place: `Option<Self>` with `S<T>` gives `Option<S<T>>`.
  const Case cases[] = {
      {"Self @ S<T>", "Self"},
      {"&Self @ S<T>", "& Self"},
      {"&'a mut Self @ S<T>", "& ' a mut Self"},
      {"Option<Self> @ S<T>", "Option < S < T > >"},
      {"&[Self] @ S", "& [S]"},
      {"(Self, u8) @ S", "(S , u8)"},
      {"&&Self @ S", "& & S"},
      // An associated path names the trait's own items through `Self`.
      {"Self::Output @ S", "Self : : Output"},
      {"Vec<Self::Item> @ S", "Vec < Self : : Item >"},
      {"impl Fn(Self) -> Self @ S", "impl Fn (S) - > S"},
      {"u8 @ S", "u8"},
      // A longer name that starts with `Self` is another name.
      {"Option<SelfType> @ S", "Option < SelfType >"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(declared(c.source), c.expected) << c.source;
  }
}

TEST(SelfInTrait, ReplaceSelfRenamesEverySelfNotBeforeAPath) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // A plain `Self` is replaced here too, where `declaration_type` keeps it. Each occurrence gets
  // the full self type, so `W<T>` is written twice in the second case, while `Self::Item` keeps
  // its name.
  const Case cases[] = {
      {"Self @ S", "S"},
      {"T: PartialEq<Self> + Into<Self> @ W<T>",
       "T : PartialEq < W < T > > + Into < W < T > >"},
      {"Self: Sized, T: Into<Self::Item> @ S",
       "S : Sized , T : Into < Self : : Item >"},
      {"[Self; 2] @ S", "[S ; 2]"},
      {"@ S", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaced(c.source), c.expected) << c.source;
  }
}

// A concrete self type names the constants of array lengths and braced
// constant arguments; a generic one leaves them to the compiler's rule.
TEST(SelfInTrait, ConcreteSelfTypeNamesConstantsThroughItself) {
  struct Case {
    const char* source;
    const char* concrete;
    const char* generic;
  };
  const Case cases[] = {
      {"[u8; Self::N] @ Arr", "[u8 ; < Arr > : : N]", "[u8 ; Self : : N]"},
      {"&[[u8; Self::N]; 2] @ Arr", "& [[u8 ; < Arr > : : N] ; 2]",
       "& [[u8 ; Self : : N] ; 2]"},
      {"Lanes<{ Self::N * 2 }> @ Arr", "Lanes < {< Arr > : : N * 2} >",
       "Lanes < {Self : : N * 2} >"},
      // Before the `;` it is the element type, an associated type.
      {"[Self::Item; 4] @ Arr", "[Self : : Item ; 4]", "[Self : : Item ; 4]"},
      {"Self::Output @ Arr", "Self : : Output", "Self : : Output"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(declared(c.source, true), c.concrete) << c.source;
    EXPECT_EQ(declared(c.source, false), c.generic) << c.source;
  }
}

}  // namespace
}  // namespace lunvek
