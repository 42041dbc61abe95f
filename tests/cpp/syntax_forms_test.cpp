// The parts the rewrites read off functions: receivers, parameter patterns,
// variadics, attributes, visibility, and the printed generic forms.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core_printing.h"
#include "lex/lexer.h"
#include "snippet.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "syntax/visibility.h"

namespace lunvek {
namespace {

using testing::Snippet;

// `source` as Snippet::words writes it.
std::string normalized(std::string_view source) {
  // Expected texts pass through the same lexer and printer as the results, so the spacing of a
  // case does not matter: `Box<Self>` becomes `Box < Self >` on both sides. An empty text gives an
  // empty string.
  Snippet snippet(source);
  return snippet.words(snippet.tokens());
}

TEST(Receivers, EveryForm) {
  struct Case {
    const char* param;
    bool ampersand;
    const char* lifetime;
    bool mut;
    const char* type;  // typed receivers only
  };
  const Case cases[] = {
      {"self", false, "", false, ""},
      {"mut self", false, "", true, ""},
      {"&self", true, "", false, ""},
      {"&mut self", true, "", true, ""},
      {"&'a self", true, "'a", false, ""},
      {"&'a mut self", true, "'a", true, ""},
      {"self: Box<Self>", false, "", false, "Box<Self>"},
      {"mut self: Pin<&mut Self>", false, "", true, "Pin<&mut Self>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    // The second parameter shows that the receiver ends at its comma and that only the first
    // parameter is marked as one.
    Snippet snippet(std::string("fn f(") + c.param + ", x: u8) {}");
    Item item = snippet.item();
    // `fn` is tested before it is dereferenced below; a fatal check ends the test here if the item
    // was not read as a function.
    ASSERT_TRUE(item.fn);
    const Vec<FnParam>& params = item.fn->sig.params;
    ASSERT_EQ(params.size(), 2u);
    const FnParam& receiver = params[0];
    EXPECT_TRUE(receiver.is_receiver);
    EXPECT_FALSE(params[1].is_receiver);
    EXPECT_EQ(snippet.words(receiver.range), normalized(c.param));
    // Optional parts that are single tokens hold `no_token` when the source leaves them out.
    EXPECT_EQ(receiver.ampersand != no_token, c.ampersand);
    // A lifetime is two tokens, the quote and the name, so both sides read `' a`; without a
    // lifetime both are empty.
    EXPECT_EQ(snippet.words(receiver.lifetime), normalized(c.lifetime));
    EXPECT_EQ(receiver.mut_token != no_token, c.mut);
    EXPECT_EQ(snippet.words(receiver.self_token), "self");
    // The colon is what tells a typed receiver from a short one: `self: Box<Self>` has it, while
    // `&self` has none and an empty type.
    EXPECT_EQ(receiver.colon != no_token, *c.type != '\0');
    EXPECT_EQ(snippet.words(receiver.type), normalized(c.type));
  }
}

TEST(Receivers, AttributesAndLookalikes) {
  // `self_` only begins like `self`, and `&x` begins with the `&` that a receiver may have;
  // neither is a receiver.
  Snippet snippet("fn f(#[a] &self, self_: u8, &x: &u8) {}");
  Item item = snippet.item();
  ASSERT_TRUE(item.fn);
  const Vec<FnParam>& params = item.fn->sig.params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(params[0].is_receiver);
  ASSERT_EQ(params[0].attrs.size(), 1u);
  // The range starts at the attribute, not at the `&`, so copying the range copies the attribute
  // too.
  EXPECT_EQ(snippet.words(params[0].range), normalized("#[a] &self"));
  EXPECT_FALSE(params[1].is_receiver);
  EXPECT_FALSE(params[2].is_receiver);
  EXPECT_EQ(params[2].pattern_kind, PatternKind::other);
}

TEST(Parameters, PatternKinds) {
  struct Case {
    const char* pattern;
    PatternKind kind;
    const char* ident;
  };
  // A pattern is `ident` when one name stands at its top, whatever `ref`, `mut` or `@` goes with
  // it, and `wild` only for a bare `_`. `&x` and `S(a)` bind names too, but inside a larger
  // pattern, so they are `other`, as are the path `a::B`, the literal `true` and `mut _`.
  const Case cases[] = {
      {"x", PatternKind::ident, "x"},
      {"mut x", PatternKind::ident, "x"},
      {"ref x", PatternKind::ident, "x"},
      {"ref mut x", PatternKind::ident, "x"},
      {"x @ Some(_)", PatternKind::ident, "x"},
      {"r#match", PatternKind::ident, "match"},
      {"gen", PatternKind::ident, "gen"},
      {"_", PatternKind::wild, ""},
      {"(a, b)", PatternKind::other, ""},
      {"&x", PatternKind::other, ""},
      {"&mut x", PatternKind::other, ""},
      {"S { a, b }", PatternKind::other, ""},
      {"S(a)", PatternKind::other, ""},
      {"a::B", PatternKind::other, ""},
      {"[a, b]", PatternKind::other, ""},
      {"true", PatternKind::other, ""},
      {"mut _", PatternKind::other, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // The pattern may hold commas or colons of its own, as `(a, b)` and `a::B` do, so the count of
    // two parameters and the type below show that it was cut at the right colon.
    Snippet snippet(std::string("fn f(") + c.pattern +
                    ": Vec<(u8, u8)>, y: u8) {}");
    Item item = snippet.item();
    ASSERT_TRUE(item.fn);
    ASSERT_EQ(item.fn->sig.params.size(), 2u);
    const FnParam& param = item.fn->sig.params[0];
    EXPECT_FALSE(param.is_receiver);
    EXPECT_EQ(param.pattern_kind, c.kind);
    EXPECT_EQ(snippet.words(param.pattern), normalized(c.pattern));
    EXPECT_EQ(snippet.words(param.colon), ":");
    EXPECT_EQ(snippet.words(param.type), normalized("Vec<(u8, u8)>"));
    if (c.kind == PatternKind::ident) {
      // The buffer's text leaves out the raw prefix, so `r#match` reads as `match` here. Only the
      // `ident` kind is asked for its name.
      EXPECT_EQ(snippet.buffer().text(param.ident), c.ident);
    }
  }
}

TEST(Parameters, TypesAreSplitOutsideAngleBrackets) {
  // Angle brackets do not form groups, so the comma in `HashMap<K, V>` is on the same level as
  // those between parameters, and the parser has to keep track of depth. The `>` of `->` must not
  // close a bracket, and `<T as X<A, B>>::Y` is two levels deep. The comma in `(u8, u8)` is hidden
  // inside a group.
  Snippet snippet(
      "fn f(a: HashMap<K, V>, b: impl Fn(u8, u8) -> Vec<u8>, c: <T as "
      "X<A, B>>::Y, #[cfg(x)] d: [u8; N], e: &'a dyn for<'b> Tr<'b, C>,) {}");
  Item item = snippet.item();
  ASSERT_TRUE(item.fn);
  const Signature& sig = item.fn->sig;
  ASSERT_EQ(sig.params.size(), 5u);
  const char* types[] = {"HashMap<K, V>", "impl Fn(u8, u8) -> Vec<u8>",
                         "<T as X<A, B>>::Y", "[u8; N]",
                         "&'a dyn for<'b> Tr<'b, C>"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(snippet.words(sig.params[i].type), normalized(types[i]));
  }
  EXPECT_EQ(sig.params[3].attrs.size(), 1u);
  EXPECT_EQ(sig.param_commas.size(), 5u);  // the trailing one included
}

TEST(Parameters, Variadics) {
  struct Case {
    const char* params;
    const char* variadic;
    const char* first;
    std::size_t commas;
  };
  // The variadic is kept apart from `params`, whose size stays 1. Its range includes a name and
  // attributes, and `first` is the token that range starts with: `.`, `args` or `#`. The comma
  // before it is counted, and so is one after it, which makes 2 in the third case.
  const Case cases[] = {
      {"x: u8, ...", "...", ".", 1},
      {"x: u8, args: ...", "args: ...", "args", 1},
      {"x: u8, #[a] ...,", "#[a] ...", "#", 2},
      {"x: u8", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Snippet snippet(std::string("unsafe extern \"C\" fn f(") + c.params +
                    ") {}");
    Item item = snippet.item();
    ASSERT_TRUE(item.fn);
    const Signature& sig = item.fn->sig;
    EXPECT_EQ(sig.params.size(), 1u);
    EXPECT_EQ(snippet.words(sig.variadic.range), normalized(c.variadic));
    EXPECT_EQ(snippet.words(sig.variadic.first), c.first);
    EXPECT_EQ(sig.param_commas.size(), c.commas);
  }
}

TEST(GenericForms, DeclarationUseTurbofishAndWhere) {
  struct Case {
    const char* generics;  // between the name and the parameters
    const char* tail;      // after the parameters, before the body
    const char* decl;
    const char* use;
    const char* turbofish;
    const char* where;
  };
  // Lifetimes move to the front and the rest follow, both in source order: `<U, 'a, V: 'a, 'b>` is
  // used as `<'a, 'b, U, V>`. An empty list `<>` prints nothing in any form.
  const Case cases[] = {
      {"", "", "", "", "", ""},
      {"<>", "", "", "", "", ""},
      {"<T, 'a>", "", "<'a, T>", "<'a, T>", "::<T>", ""},
      {"<T: Copy = u8, const N: usize = 3>", "where T: Default",
       "<T: Copy, const N: usize>", "<T, N>", "::<T, N>", "where T: Default"},
      {"<'a: 'b, 'b>", "-> &'a u8 where 'b: 'a,", "<'a: 'b, 'b>", "<'a, 'b>",
       "", "where 'b: 'a,"},
      {"<#[cfg(x)] T: Iterator<Item = Vec<u8>>, F: Fn(u8) -> u8>", "",
       "<#[cfg(x)] T: Iterator<Item = Vec<u8>>, F: Fn(u8) -> u8>", "<T, F>",
       "::<T, F>", ""},
      {"<const N: usize = { 1 < 2 }, T = Vec<Vec<u8>>,>", "",
       "<const N: usize, T>", "<N, T>", "::<N, T>", ""},
      {"<T: ?Sized + for<'x> Tr<'x>>", "where", "<T: ?Sized + for<'x> Tr<'x>>",
       "<T>", "::<T>", ""},
      {"<U, 'a, V: 'a, 'b>", "where [(); N]: Sized, <U as X>::Y: Z",
       "<'a, 'b, U, V: 'a>", "<'a, 'b, U, V>", "::<U, V>",
       "where [(); N]: Sized, <U as X>::Y: Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generics);
    Snippet snippet(std::string("fn f") + c.generics + "() " + c.tail + " {}");
    Item item = snippet.item();
    ASSERT_TRUE(item.fn);
    const Generics& generics = item.fn->sig.generics;
    TokenBuffer& buffer = snippet.buffer();
    TokenStream decl, use, turbofish, where;
    // Keeps bounds and attributes but drops defaults: `T: Copy = u8` becomes `T: Copy`. Only an
    // `=` outside angle brackets starts a default, so `Iterator<Item = Vec<u8>>` stays whole.
    print_decl_generics(buffer, generics, decl);
    // Names only, with `const N: usize` reduced to `N`, but lifetimes included.
    print_use_generics(buffer, generics, use);
    // Lifetimes are left out, and when nothing else remains, as for `<'a: 'b, 'b>`, no tokens are
    // written, not even an empty `::<>`.
    print_turbofish(buffer, generics, turbofish);
    // A `where` with no predicates prints nothing, while the trailing comma of `where 'b: 'a,` is
    // kept.
    print_where(buffer, generics, where);
    EXPECT_EQ(snippet.words(decl), normalized(c.decl));
    EXPECT_EQ(snippet.words(use), normalized(c.use));
    EXPECT_EQ(snippet.words(turbofish), normalized(c.turbofish));
    EXPECT_EQ(snippet.words(where), normalized(c.where));
    // The range still gives the list as written, with its defaults and its order, so reordering
    // belongs to the printed forms alone.
    EXPECT_EQ(snippet.words(generics.range), normalized(c.generics));
  }
}

TEST(GenericForms, GeneratedPunctuationIsJoinedAndAtTheCallSite) {
  Snippet snippet("fn f<T>() {}");
  Item item = snippet.item();
  ASSERT_TRUE(item.fn);
  TokenBuffer& buffer = snippet.buffer();
  TokenStream turbofish;
  print_turbofish(buffer, item.fn->sig.generics, turbofish);
  // The five tokens are `:`, `:`, `<`, `T` and `>`.
  ASSERT_EQ(turbofish.size(), 5u);
  // Two colons read as one `::` only if the first is joint. `Snippet::words` leaves spacing out,
  // so comparing texts would not notice a mistake here.
  EXPECT_EQ(buffer[turbofish[0]].spacing(), Spacing::joint);
  EXPECT_EQ(buffer[turbofish[1]].spacing(), Spacing::alone);
  EXPECT_EQ(buffer[turbofish[2]].span, call_site_span);
  // The name is the input's own token, with its span.
  EXPECT_EQ(turbofish[3],
            buffer.child(item.fn->sig.generics.params[0].name.begin));
}

TEST(GenericParams, KindsNamesAndDefaults) {
  // Only the last `=` of `T: A<B = C> = D` starts a default; the first sits inside angle brackets
  // and belongs to the bound.
  Snippet snippet(
      "impl<'a: 'b, #[x] T: A<B = C> = D, const N: u8 = { 3 }> S {}");
  Item item = snippet.item();
  ASSERT_TRUE(item.impl);
  const Vec<GenericParam>& params = item.impl->generics.params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0].kind, GenericParamKind::lifetime);
  EXPECT_EQ(params[1].kind, GenericParamKind::type);
  EXPECT_EQ(params[2].kind, GenericParamKind::constant);
  // A name is a range, not one token, because a lifetime's name takes two.
  EXPECT_EQ(snippet.words(params[0].name), normalized("'a"));
  EXPECT_EQ(snippet.words(params[1].name), "T");
  EXPECT_EQ(snippet.words(params[2].name), "N");
  EXPECT_EQ(snippet.words(params[1].range), normalized("#[x] T: A<B = C> = D"));
  // Ends before the default but still begins at the attribute, unlike `name`, which is `T` alone.
  EXPECT_EQ(snippet.words(params[1].without_default),
            normalized("#[x] T: A<B = C>"));
  EXPECT_EQ(snippet.words(params[2].without_default),
            normalized("const N: u8"));
}

TEST(Attributes, PathsAndForms) {
  // The doc comment is read as an attribute with the path `doc` and a string value that keeps the
  // space after the slashes, so the function has eight outer attributes.
  Snippet snippet(
      "/// doc\n#[a] #[::b::c] #[unsafe(no_mangle)] #[d = \"x\" + 1] #[e[1]] "
      "#[f{2}] #[r#g] fn f() { #![inner(x)] }");
  Item item = snippet.item();
  ASSERT_TRUE(item.fn);
  // The item's list holds the outer ones, the function's the inner one.
  Attributes attrs = item.attrs;
  EXPECT_EQ(attrs.size(), 8u);
  ASSERT_EQ(item.fn->inner_attrs.size(), 1u);
  // Added last, so that the inner attribute meets the last row of `expected`.
  attrs.push_back(item.fn->inner_attrs[0]);
  // The loop below uses one index for both lists, so the count has to be right before it starts.
  ASSERT_EQ(attrs.size(), 9u);
  struct Expected {
    AttrStyle style;
    AttrForm form;
    bool leading_colons;
    const char* segments;
    const char* list_or_value;
  };
  // The `list` form takes any delimiter, as `e[1]` and `f{2}` show, and `unsafe(no_mangle)` is a
  // path `unsafe` with a list, not an attribute `no_mangle`. A value is everything after the `=`,
  // here `"x" + 1`. The raw prefix of `r#g` is not part of the segment's text.
  const Expected expected[] = {
      {AttrStyle::outer, AttrForm::name_value, false, "doc", "\" doc\""},
      {AttrStyle::outer, AttrForm::path, false, "a", ""},
      {AttrStyle::outer, AttrForm::path, true, "b c", ""},
      {AttrStyle::outer, AttrForm::list, false, "unsafe", "(no_mangle)"},
      {AttrStyle::outer, AttrForm::name_value, false, "d", "\"x\" + 1"},
      {AttrStyle::outer, AttrForm::list, false, "e", "[1]"},
      {AttrStyle::outer, AttrForm::list, false, "f", "{2}"},
      {AttrStyle::outer, AttrForm::path, false, "g", ""},
      {AttrStyle::inner, AttrForm::list, false, "inner", "(x)"},
  };
  for (std::size_t i = 0; i < attrs.size(); ++i) {
    SCOPED_TRACE(i);
    const Attribute& attr = attrs[i];
    EXPECT_EQ(attr.style, expected[i].style);
    EXPECT_EQ(attr.form, expected[i].form);
    EXPECT_EQ(attr.path.leading_colons, expected[i].leading_colons);
    EXPECT_FALSE(attr.path.has_generic_args);
    std::string segments;
    for (TokenId segment : attr.path.segments) {
      if (!segments.empty()) segments += ' ';
      segments += snippet.buffer().text(segment);
    }
    EXPECT_EQ(segments, expected[i].segments);
    // The form decides which field holds the rest. A plain path has neither, and its empty value
    // prints as an empty string.
    std::string tail = attr.form == AttrForm::list
                           ? snippet.words(attr.list_group)
                           : snippet.words(attr.value);
    EXPECT_EQ(tail, expected[i].list_or_value);
    TokenBuffer& buffer = snippet.buffer();
    // An outer attribute is `#` and its bracket group; an inner one has a `!` between them.
    EXPECT_EQ(attr.range.size(), attr.style == AttrStyle::inner ? 3u : 2u);
    EXPECT_EQ(buffer.child(attr.range.begin), attr.pound);
    EXPECT_EQ(buffer.child(attr.range.end - 1), attr.bracket);
  }
}

TEST(Visibility, Forms) {
  for (const char* vis : {"", "pub", "pub(crate)", "pub(self)", "pub(super)",
                          "pub(in crate::a::b)"}) {
    SCOPED_TRACE(vis);
    Snippet snippet(std::string(vis) + " fn f() {}");
    Item item = snippet.item();
    ASSERT_TRUE(item.fn);
    // The parenthesised restriction belongs to the range, and a function without visibility has an
    // empty one.
    EXPECT_EQ(snippet.words(item.fn->vis), normalized(vis));
  }
  // A group that is not a restriction is left alone.
  Snippet tuple_field("pub (A, B)");
  Cursor cursor = tuple_field.cursor();
  EXPECT_EQ(tuple_field.words(parse_visibility(cursor)), "pub");
  // The cursor must still stand before `(A, B)`, so that whoever reads on from here can take it as
  // a tuple type.
  EXPECT_TRUE(cursor.is_group(Delimiter::parenthesis));
}

}  // namespace
}  // namespace lunvek
