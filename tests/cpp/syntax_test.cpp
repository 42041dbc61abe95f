// The item parser and printer: what kind each item syntax parses as, the
// parts of functions, impl blocks and modules, and round trips that print
// every element back from its parts to exactly the input's tokens.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core_printing.h"
#include "lex/lexer.h"
#include "snippet.h"
#include "syntax/parse.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

using testing::Snippet;

// Each row is checked two ways: the kind the parser picks, and a round trip through the printer.
// The streams compared hold token ids, so the printer has to hand back the input's own tokens,
// groups included; tokens that merely read the same would fail.
TEST(ItemKinds, EveryItemSyntaxAndItsRoundTrip) {
  struct Case {
    const char* source;
    ItemKind kind;
  };
  // Several rows sit next to a lookalike. In `Option<Box<dyn Fn() -> u8>>` the `>` of the arrow
  // closes no angle bracket, and in `1 < 2` the `<` opens none. `union!();` is a macro call
  // although `union U {...}` is a union. A leading `extern` may begin a crate import, a block or a
  // function, so the tokens after it decide.
  const Case cases[] = {
      {"const X: u8 = 1;", ItemKind::constant},
      {"pub const _: () = ();", ItemKind::constant},
      {"const X: Option<Box<dyn Fn() -> u8>> = None;", ItemKind::constant},
      {"const X: bool = 1 < 2;", ItemKind::constant},
      {"const S: S = S { a: 1 };", ItemKind::constant},
      {"enum E<T> where T: X { A(T), B { b: u8 } = 3 }", ItemKind::enumeration},
      {"extern crate std;", ItemKind::extern_crate},
      {"pub extern crate x as y;", ItemKind::extern_crate},
      {"extern \"C\" { fn f(); static X: u8; }", ItemKind::extern_block},
      {"unsafe extern \"C\" { safe fn f(); }", ItemKind::extern_block},
      {"extern {}", ItemKind::extern_block},
      {"fn f() {}", ItemKind::function},
      {"pub(crate) const unsafe fn f() {}", ItemKind::function},
      {"async fn f() {}", ItemKind::function},
      {"extern \"C\" fn f() {}", ItemKind::function},
      {"unsafe extern \"C\" fn f() {}", ItemKind::function},
      {"extern fn f() {}", ItemKind::function},
      {"fn f<'a>() -> impl Fn() -> u8 + use<'a> {}", ItemKind::function},
      {"fn f() -> Vec<Vec<u8>> where for<'a> &'a u8: X {}", ItemKind::function},
      {"impl S {}", ItemKind::impl},
      {"unsafe impl Send for S {}", ItemKind::impl},
      {"default unsafe impl<T> Tr for T {}", ItemKind::impl},
      {"impl<T> !Send for X<T> {}", ItemKind::impl},
      {"macro_rules! m { () => {}; ($x:expr) => { $x } }", ItemKind::macro},
      {"m!(x);", ItemKind::macro},
      {"m![x];", ItemKind::macro},
      {"m! {}", ItemKind::macro},
      {"::a::b!{ anything at all }", ItemKind::macro},
      {"union!();", ItemKind::macro},
      {"mod m;", ItemKind::module},
      {"mod m {}", ItemKind::module},
      {"pub unsafe mod m { fn f() {} }", ItemKind::module},
      {"static mut X: u8 = 0;", ItemKind::static_item},
      {"static X: [u8; 3] = [1, 2, 3];", ItemKind::static_item},
      {"struct S;", ItemKind::structure},
      {"pub struct S(pub u8, pub(crate) u8);", ItemKind::structure},
      {"struct S<T>(T) where T: X;", ItemKind::structure},
      {"struct S<T> where T: Fn() -> u8 { a: T }", ItemKind::structure},
      {"struct S<const N: usize = { 1 < 2 }>;", ItemKind::structure},
      {"trait T {}", ItemKind::trait},
      {"unsafe trait T: Sized {}", ItemKind::trait},
      {"unsafe auto trait T {}", ItemKind::trait},
      {"auto trait T {}", ItemKind::trait},
      {"trait T: for<'a> Fn(&'a u8) where Self: Sized { fn f(); }",
       ItemKind::trait},
      {"trait A<T> = B<T> where T: C;", ItemKind::trait_alias},
      {"type A = B;", ItemKind::type_alias},
      {"type A<T> where T: X = B<T>;", ItemKind::type_alias},
      {"union U { a: u8, b: u16 }", ItemKind::union_item},
      {"union U<T> where T: Copy { a: T }", ItemKind::union_item},
      {"use a::{b, c as d, *};", ItemKind::use},
      {"pub(crate) use ::a::b;", ItemKind::use},
      // Valid syntax the rewrites have no model for.
      {"fn f();", ItemKind::raw},
      {"#[a] fn f() -> u8;", ItemKind::raw},
      {"const X: u8;", ItemKind::raw},
      {"static X: u8;", ItemKind::raw},
      {"type A;", ItemKind::raw},
      {"type A: Bound<Item = u8>;", ItemKind::raw},
      {"default fn f() {}", ItemKind::raw},
      {"macro m($x:expr) { $x }", ItemKind::raw},
      {"pub impl S {}", ItemKind::raw},
  };
  for (const Case& c : cases) {
    // All rows share the same assertions, so the trace is what tells which source failed.
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Item item = snippet.item();
    EXPECT_EQ(item.kind, c.kind);
    TokenStream printed;
    print_item(snippet.buffer(), item, printed);
    EXPECT_EQ(printed, snippet.input());
    EXPECT_EQ(snippet.text(item.range), c.source);
    // A raw item keeps its attributes unparsed. For `#[a] fn f() -> u8;` the attribute list is
    // empty and after_attrs still starts at `#[a]`, so code that looks for attributes on a raw
    // item finds none in attrs.
    if (c.kind == ItemKind::raw) {
      EXPECT_TRUE(item.attrs.empty());
      EXPECT_EQ(snippet.text(item.after_attrs), c.source);
    }
  }
}

// The doc comment counts as an attribute like the two written with `#[...]`, which gives three.
// The printer works from the attrs list and not from the item's source range, so removing an entry
// is enough to drop it from the output.
TEST(ItemKinds, OuterAttributesStandFirstAndStayParsed) {
  Snippet snippet(
      "/// doc\n#[derive(Clone)] #[for_target_feature(\"x\")] pub struct S;");
  Item item = snippet.item();
  EXPECT_EQ(item.kind, ItemKind::structure);
  ASSERT_EQ(item.attrs.size(), 3u);
  EXPECT_EQ(snippet.text(item.attrs[2].path.segments[0]), "for_target_feature");
  EXPECT_EQ(snippet.text(item.after_attrs), "pub struct S;");
  // An item with one attribute removed prints without it.
  item.attrs.erase(item.attrs.begin() + 1);
  TokenStream printed;
  print_item(snippet.buffer(), item, printed);
  TokenStream expected = snippet.input();
  // The doc comment is two tokens in the stream, at indices 0 and 1, just as `#[derive(Clone)]` is
  // `#` and a bracket group at 2 and 3. Erasing the range from 2 up to 4 therefore removes exactly
  // the derive.
  expected.erase(expected.begin() + 2, expected.begin() + 4);
  EXPECT_EQ(printed, expected);
  // The doc comment's tokens carry the span of the comment as it was written, so the printed
  // item's span leads back to `/// doc`.
  EXPECT_EQ(snippet.at(span_of(snippet.buffer(), printed)), "/// doc");
}

// The span covers one token tree and not the whole stream: `pub` alone for the function, but a
// group from its opening to its closing parenthesis. An empty stream has no token to point at and
// yields the call site.
TEST(SpanOf, FirstTokenTreeOrTheCallSite) {
  Snippet snippet("pub fn f() {} (a b)");
  TokenStream stream = snippet.input();
  EXPECT_EQ(snippet.at(span_of(snippet.buffer(), stream)), "pub");
  // Keeps just the last token tree, the group `(a b)`, which is a single id in the stream.
  stream.erase(stream.begin(), stream.end() - 1);
  EXPECT_EQ(snippet.at(span_of(snippet.buffer(), stream)), "(a b)");
  EXPECT_EQ(span_of(snippet.buffer(), {}), call_site_span);
}

// One function carries nearly every optional part, so a part that took a token too many or too few
// would show in its neighbour's text as well as its own.
TEST(Functions, EveryPartInOrder) {
  Snippet snippet(
      "#[a] pub(crate) const async unsafe extern \"C\" fn f<T>(x: T) -> u8 "
      "where T: X { #![b] #![c(d)] let y = x; y }");
  Item item = snippet.item();
  ASSERT_EQ(item.kind, ItemKind::function);
  const FnItem& fn = *item.fn;
  const Signature& sig = fn.sig;
  EXPECT_EQ(snippet.text(fn.vis), "pub(crate)");
  EXPECT_EQ(snippet.text(sig.const_token), "const");
  EXPECT_EQ(snippet.text(sig.async_token), "async");
  EXPECT_EQ(snippet.text(sig.unsafe_token), "unsafe");
  // A single-token part that is absent holds no_token, so test for that before looking the token
  // up.
  EXPECT_EQ(sig.safe_token, no_token);
  EXPECT_EQ(snippet.text(sig.abi), "extern \"C\"");
  EXPECT_EQ(snippet.text(sig.name), "f");
  EXPECT_EQ(snippet.text(sig.generics.range), "<T>");
  EXPECT_EQ(snippet.text(sig.params_group), "(x: T)");
  // The return type is kept twice: ret includes the arrow, `-> u8`, while ret_type further down is
  // the bare `u8`.
  EXPECT_EQ(snippet.text(sig.ret), "-> u8");
  EXPECT_EQ(snippet.text(sig.generics.where.predicates), "T: X");
  // The signature range runs from the first qualifier through the where clause. It leaves out the
  // visibility before it and the body after it.
  EXPECT_EQ(snippet.text(fn.sig_range),
            "const async unsafe extern \"C\" fn f<T>(x: T) -> u8 where T: X");
  // Outer and inner attributes live in different places: `#[a]` on the item, `#![b]` and
  // `#![c(d)]` on the function. Code that wants all of a function's attributes has to read both
  // lists.
  ASSERT_EQ(item.attrs.size(), 1u);
  EXPECT_EQ(item.attrs[0].style, AttrStyle::outer);
  ASSERT_EQ(fn.inner_attrs.size(), 2u);
  EXPECT_EQ(fn.inner_attrs[0].style, AttrStyle::inner);
  EXPECT_EQ(snippet.text(fn.inner_attrs[1].range), "#![c(d)]");
  // The rest of the body starts after the last leading inner attribute, so inner_attrs and
  // body_rest together cover the block's contents without overlap.
  EXPECT_EQ(snippet.text(fn.body_rest), "let y = x; y");
  EXPECT_EQ(snippet.text(sig.ret_type), "u8");
  TokenStream printed;
  print_item(snippet.buffer(), item, printed);
  EXPECT_EQ(printed, snippet.input());
  // `safe` and a bare `extern`.
  Snippet other("safe fn g() {} ");
  EXPECT_EQ(other.text(other.item().fn->sig.safe_token), "safe");
  Snippet bare("extern fn g() {}");
  EXPECT_EQ(bare.text(bare.item().fn->sig.abi), "extern");
}

// Hands out a block's leading inner attributes followed by one opaque token
// for the rest, as a host that keeps bodies on its side does, and records
// whether anyone asked for more.
class PrefixOnlyHost : public GroupLoader {
 public:
  // Answers a prefix request by filling the group with the lexed attributes and one opaque token,
  // and returns true. A request for the full contents only sets the flag and returns false,
  // leaving the group as it was.
  bool load(TokenBuffer& buffer, TokenId group, GroupLoad want) override {
    if (want == GroupLoad::full) {
      asked_for_whole_body = true;
      return false;
    }
    // Lexes into the caller's buffer, since the group's children must be ids of that same buffer.
    LexResult attrs = lex(prefix_text, buffer, map);
    TokenStream ids(buffer.ids(attrs.tokens).begin(),
                    buffer.ids(attrs.tokens).end());
    // The opaque token stands for all the statements the host keeps back. The test checks its kind
    // alone, so the number passed here has no bearing on the result.
    ids.push_back(buffer.add_opaque(7));
    // The children are marked as a prefix, which tells the buffer that this is not the group's
    // whole contents.
    buffer.set_children(group, ids, GroupLoad::prefix);
    return true;
  }
  // Must stay declared above map: members are initialised in declaration order, and map is built
  // from this string.
  std::string prefix_text = "#![allow(dead_code)]";
  SourceMap map{prefix_text};
  bool asked_for_whole_body = false;
};

// The body is a group without children until the host fills it in. Parsing the function has to get
// by with the prefix, and printing has to give back the same body token instead of a rebuilt one.
TEST(Functions, ReadOnlyTheBodysLeadingAttributes) {
  // Declared before the snippet, which is given its address, so that the host is destroyed after
  // it.
  PrefixOnlyHost host;
  Snippet snippet("fn f(x: u8) -> u8", &host);
  TokenBuffer& buffer = snippet.buffer();
  // The source text stops at the return type, and this group is appended to its tokens as the
  // body, so the parser sees a complete function.
  TokenId body = buffer.add_unloaded_group(Delimiter::brace, 0, 0, 0, 3);
  TokenStream ids = snippet.input();
  ids.push_back(body);
  TokenRange stream = buffer.add_list(ids);
  Result<Item> item = parse_whole_item(Cursor(buffer, stream, call_site_span));
  ASSERT_TRUE(item.ok()) << item.error().message;
  EXPECT_FALSE(host.asked_for_whole_body);
  const FnItem& fn = *item->fn;
  ASSERT_EQ(fn.inner_attrs.size(), 1u);
  EXPECT_EQ(fn.inner_attrs[0].style, AttrStyle::inner);
  ASSERT_EQ(fn.body_rest.size(), 1u);
  // body_rest is a range of positions in the buffer's child lists. child turns a position into a
  // token id, and the id then gives the token.
  EXPECT_EQ(buffer[buffer.child(fn.body_rest.begin)].kind, TokenKind::opaque);
  TokenStream printed;
  print_item(buffer, *item, printed);
  EXPECT_EQ(printed, ids);
}

// A macro_rules expansion hands its fragments over in invisible groups,
// which the lexer never makes: tests write one as `(@ ...)`, and this turns
// each such group into an invisible one with the same contents.
TokenStream with_invisible_groups(TokenBuffer& buffer,
                                  std::span<const TokenId> ids) {
  TokenStream out;
  for (TokenId id : ids) {
    if (buffer[id].kind != TokenKind::group) {
      out.push_back(id);
      continue;
    }
    // The token and its children are copied out first, because the steps below add new tokens and
    // lists to the same buffer.
    Token group = buffer[id];
    auto children = buffer.ids(buffer.contents(id));
    TokenStream inner(children.begin(), children.end());
    // The emptiness check comes first because `()` has no first token to compare. Only parentheses
    // can carry the mark; `[@ x]` and `{@ x}` keep their delimiters.
    bool marked = group.delimiter() == Delimiter::parenthesis &&
                  !inner.empty() && buffer.text(inner[0]) == "@";
    if (marked) inner.erase(inner.begin());
    // Recurses after the marker is gone, so groups nested at any level are converted: `(@ (@
    // "avx2"))` becomes two invisible groups, one inside the other.
    inner = with_invisible_groups(buffer, inner);
    // Unmarked groups are rebuilt too, so each group in the result has a new id. Tests must
    // therefore compare printed output with the returned stream and not with the snippet's input.
    // The spans still point at the original source.
    TokenId made =
        buffer.add_group(marked ? Delimiter::none : group.delimiter(),
                         group.span, group.open_span, group.close_span);
    buffer.set_children(made, inner);
    out.push_back(made);
  }
  return out;
}

// Each marked fragment takes the place of one syntactic element, and the parser has to look inside
// it to classify the element while keeping the group itself in the ranges. The sizes below show
// this: a fragment counts as one token however many it contains.
TEST(Fragments, InvisibleGroupsStandForOneElement) {
  Snippet snippet(
      "/// doc\n#[(@ inline)] (@ pub(crate)) extern (@ \"C\") fn f<(@ 'a)>("
      "&(@ 'a) self, (@ _): u8, (@ mut x): u8) -> (@ u8) where u8: (@ 'a) "
      "(@ { #![a] 1 })");
  TokenBuffer& buffer = snippet.buffer();
  TokenStream ids = with_invisible_groups(buffer, snippet.input());
  TokenRange stream = buffer.add_list(ids);
  Result<Item> item = parse_whole_item(Cursor(buffer, stream, call_site_span));
  ASSERT_TRUE(item.ok()) << item.error().message;
  const FnItem& fn = *item->fn;
  // The block keeps its own `#![a]`.
  EXPECT_TRUE(fn.inner_attrs.empty());
  ASSERT_EQ(item->attrs.size(), 2u);
  EXPECT_EQ(buffer.text(item->attrs[1].path.segments[0]), "inline");
  // Written out, `pub(crate)` would be two tokens, `pub` and a group. As a fragment it is one.
  EXPECT_EQ(fn.vis.size(), 1u);
  // The two are the `extern` keyword and the invisible group around the string.
  EXPECT_EQ(fn.sig.abi.size(), 2u);
  ASSERT_EQ(fn.sig.generics.params.size(), 1u);
  EXPECT_EQ(fn.sig.generics.params[0].kind, GenericParamKind::lifetime);
  const Vec<FnParam>& params = fn.sig.params;
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(params[0].is_receiver);
  // A plain lifetime is two tokens, the quote and the name, so a size of one shows that the range
  // holds the group.
  EXPECT_EQ(params[0].lifetime.size(), 1u);
  EXPECT_EQ(params[1].pattern_kind, PatternKind::wild);
  // The pattern is recognised through the group, past `mut`, and ident names the `x` inside it.
  EXPECT_EQ(params[2].pattern_kind, PatternKind::ident);
  EXPECT_EQ(buffer.text(params[2].ident), "x");
  EXPECT_EQ(fn.sig.ret.size(), 3u);  // `-`, `>`, the type
  // The three are `u8`, `:` and the group that holds the lifetime.
  EXPECT_EQ(fn.sig.generics.where.predicates.size(), 3u);
  // The body token is the invisible group and not the braces inside it, so code that handles a
  // body can't assume a brace delimiter.
  EXPECT_EQ(buffer[fn.body].delimiter(), Delimiter::none);
  TokenStream printed;
  print_item(buffer, *item, printed);
  EXPECT_EQ(printed, ids);
}

TEST(Fragments, ImplLifetimesWholeItemsAndStringLiterals) {
  Snippet snippet("impl<(@ 'a)> S<'a> {} (@ fn g() {}) (@ (@ \"avx2\"))");
  TokenBuffer& buffer = snippet.buffer();
  TokenStream ids = with_invisible_groups(buffer, snippet.input());
  // Copies a slice of the converted stream into a list of its own, so the parser reaches the end
  // of input at the end of the slice.
  auto cursor_over = [&](std::size_t begin, std::size_t end) {
    TokenStream part(ids.begin() + begin, ids.begin() + end);
    return Cursor(buffer, buffer.add_list(part), call_site_span);
  };
  // The impl is ten tokens: `impl`, `<`, the group, `>`, `S`, `<`, the quote, `a`, `>` and `{}`.
  // The function's group is then at index 10 and the literal's at 11.
  Result<Item> impl = parse_whole_item(cursor_over(0, 10));
  ASSERT_TRUE(impl.ok()) << impl.error().message;
  EXPECT_EQ(impl->impl->generics.params.size(), 1u);
  // A whole item in an invisible group is read through it, and prints back
  // as the group.
  Result<Item> whole = parse_whole_item(cursor_over(10, 11));
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole->kind, ItemKind::function);
  TokenStream printed;
  print_item(buffer, *whole, printed);
  EXPECT_EQ(printed, TokenStream(ids.begin() + 10, ids.begin() + 11));
  // The literal sits two invisible groups deep, and both are seen through. The token returned is
  // the literal itself, with its quotes.
  Result<TokenId> literal = parse_whole_string_literal(cursor_over(11, 12));
  ASSERT_TRUE(literal.ok());
  EXPECT_EQ(buffer.text(*literal), "\"avx2\"");
}

TEST(ImplBlocks, HeaderParts) {
  // An empty string means the header lacks that part. An empty trait_path also means that no `for`
  // token is expected.
  struct Case {
    const char* source;
    bool is_default;
    bool is_unsafe;
    const char* generics;
    bool negative;
    const char* trait_path;
    const char* self_type;
    const char* where;
  };
  // The rows cover the places where `<`, `>` and `for` are ambiguous. In `impl <T as X>::Y {}` the
  // `<` opens a qualified path, so generics is empty and the self type is `<T as X>::Y`. In `impl
  // Tr for for<'a> fn(&'a u8) {}` the first `for` separates trait from type and the second belongs
  // to the type. The `>` of `->` closes no generics. A trailing comma stays in the predicates.
  const Case cases[] = {
      {"impl S {}", false, false, "", false, "", "S", ""},
      {"unsafe impl<T: Copy> Send for W<T> where T: Default {}", false, true,
       "<T: Copy>", false, "Send", "W<T>", "T: Default"},
      {"default unsafe impl<T> Tr for T {}", true, true, "<T>", false, "Tr",
       "T", ""},
      {"impl<T> !Send for X<T> {}", false, false, "<T>", true, "Send", "X<T>",
       ""},
      {"impl <T as X>::Y {}", false, false, "", false, "", "<T as X>::Y", ""},
      {"impl<T> Tr for <T as X>::Y {}", false, false, "<T>", false, "Tr",
       "<T as X>::Y", ""},
      {"impl Tr for for<'a> fn(&'a u8) {}", false, false, "", false, "Tr",
       "for<'a> fn(&'a u8)", ""},
      {"impl dyn for<'a> Fn(&'a u8) + Send {}", false, false, "", false, "",
       "dyn for<'a> Fn(&'a u8) + Send", ""},
      {"impl<F> Tr<fn() -> u8> for F where F: Fn() -> u8, {}", false, false,
       "<F>", false, "Tr<fn() -> u8>", "F", "F: Fn() -> u8,"},
      {"impl<const N: usize> Tr<{ N }> for [u8; N] {}", false, false,
       "<const N: usize>", false, "Tr<{ N }>", "[u8; N]", ""},
      {"impl<'a> core::ops::Add<&'a S> for &'a S {}", false, false, "<'a>",
       false, "core::ops::Add<&'a S>", "&'a S", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Item item = snippet.item();
    ASSERT_EQ(item.kind, ItemKind::impl);
    const ImplBlock& impl = *item.impl;
    EXPECT_EQ(impl.default_token != no_token, c.is_default);
    EXPECT_EQ(impl.unsafe_token != no_token, c.is_unsafe);
    EXPECT_EQ(snippet.text(impl.generics.range), c.generics);
    // The `!` has a token of its own and isn't part of the trait path, which reads `Send` for
    // `!Send`.
    EXPECT_EQ(impl.negative != no_token, c.negative);
    EXPECT_EQ(snippet.text(impl.trait_path), c.trait_path);
    EXPECT_EQ(impl.for_token != no_token, *c.trait_path != '\0');
    EXPECT_EQ(snippet.text(impl.self_type), c.self_type);
    EXPECT_EQ(snippet.text(impl.generics.where.predicates), c.where);
    // The header starts at the `impl` keyword even when `default` or `unsafe` stands before it, so
    // those two have to be read from their own tokens.
    EXPECT_EQ(snippet.text(impl.header).substr(0, 4), "impl");
    TokenStream printed;
    print_impl(snippet.buffer(), impl, printed);
    EXPECT_EQ(printed, snippet.input());
  }
}

TEST(ImplBlocks, AssociatedItems) {
  Snippet snippet(
      "impl S { #![allow(x)] const C: u8 = 1; type T = u8; m!(); n! {} "
      "fn f(&self) {} pub(crate) default fn g() {} fn h(); const D: u8; "
      "default type U = u8; struct X; pub unsafe fn i() {} "
      "impl Nested { fn j() {} } mod m { fn k() {} } static Y: S = S {}; }");
  Item item = snippet.item();
  ASSERT_EQ(item.kind, ItemKind::impl);
  const ImplBlock& impl = *item.impl;
  EXPECT_EQ(snippet.text(impl.inner_attr_range), "#![allow(x)]");
  ASSERT_EQ(impl.inner_attrs.size(), 1u);
  // Inside an impl block only constants, types, macros and functions are modelled. `struct X;`,
  // the nested impl, the module and the static come out raw here, though each has a kind of its
  // own at module level. `fn h();` and `const D: u8;` are raw for want of a body or a value.
  const ItemKind kinds[] = {
      ItemKind::constant, ItemKind::type_alias, ItemKind::macro,
      ItemKind::macro,    ItemKind::function,   ItemKind::function,
      ItemKind::raw,      ItemKind::raw,        ItemKind::type_alias,
      ItemKind::raw,      ItemKind::function,   ItemKind::raw,
      ItemKind::raw,      ItemKind::raw};
  // Stops the test on a wrong count, since the loop indexes both lists with the same number.
  ASSERT_EQ(impl.items.size(), std::size(kinds));
  for (std::size_t i = 0; i < impl.items.size(); ++i) {
    EXPECT_EQ(impl.items[i].kind, kinds[i])
        << snippet.text(impl.items[i].range);
    // The fn part is set for function items alone. A raw `fn h();` has none, so check the kind
    // before following it.
    EXPECT_EQ(static_cast<bool>(impl.items[i].fn),
              kinds[i] == ItemKind::function);
  }
  const FnItem& g = *impl.items[5].fn;
  EXPECT_EQ(snippet.text(g.vis), "pub(crate)");
  // `default` is accepted on a function in an impl block and recorded here, whereas the same
  // `default fn` as a free item parses as raw.
  EXPECT_EQ(snippet.text(g.default_token), "default");
  EXPECT_TRUE(impl.items[4].fn->sig.params[0].is_receiver);
  TokenStream printed;
  print_item(snippet.buffer(), item, printed);
  EXPECT_EQ(printed, snippet.input());
}

TEST(ImplBlocks, PrintsTheItemListItHolds) {
  Snippet snippet("impl S { #![a] fn f() {} const C: u8 = 1; }");
  Item item = snippet.item();
  ImplBlock& impl = *item.impl;
  TokenBuffer& buffer = snippet.buffer();
  // A rewrite puts its output in the function's slot as a raw item.
  TokenStream replacement{buffer.add_ident("replaced", false, call_site_span)};
  // A raw item needs no more than its ranges. With no attributes, range and after_attrs are the
  // same list.
  Item raw;
  raw.range = buffer.add_list(replacement);
  raw.after_attrs = raw.range;
  impl.items[0] = std::move(raw);
  TokenStream printed;
  print_impl(buffer, impl, printed);
  // The three are `impl`, `S` and the body group.
  ASSERT_EQ(printed.size(), 3u);
  TokenId body = printed.back();
  // Changed contents need a new group, as the old one still lists the function. The new group
  // takes over the old one's spans, so positions in the source stay right after a rewrite.
  EXPECT_NE(body, impl.body);
  EXPECT_EQ(buffer[body].span, buffer[impl.body].span);
  EXPECT_EQ(buffer[body].open_span, buffer[impl.body].open_span);
  EXPECT_EQ(buffer[body].close_span, buffer[impl.body].close_span);
  auto contents = buffer.ids(buffer.contents(body));
  // `#![a]` is `#`, `!` and a group, and `const C: u8 = 1;` is seven tokens. The replacement
  // therefore lands at index 3, where `fn` used to be.
  ASSERT_EQ(contents.size(), 3u + 1u + 7u);  // `#![a]`, the raw item, `C`
  EXPECT_EQ(buffer.text(contents[3]), "replaced");
}

TEST(Modules, PartsAndAVariedRoundTrip) {
  const char* source = R"(
/// The module.
#[cfg(test)]
pub(crate) mod outer {
    //! Inner doc.
    #![allow(unused)]
    use std::fmt::{self, Debug as D, *};
    extern crate alloc as a;
    pub const C: u32 = { 1 << 2 };
    static mut S: [u8; 2] = [0; 2];
    pub type Alias<'a, T> where T: 'a = &'a T;
    pub struct Unit;
    struct Tuple<T>(pub T) where T: Copy;
    #[derive(Debug)] enum E { A = 1, B(u8), C { c: i8 } }
    union U { a: u32, b: f32 }
    pub unsafe trait Tr<T: ?Sized>: Send where Self: Sized { fn m(&self); }
    trait Alias2 = Tr<u8> + Send;
    unsafe extern "C" { pub safe fn abs(x: i32) -> i32; }
    macro_rules! mac { ($x:expr) => { $x }; }
    mac!(1);
    impl<T> !Send for Tuple<T> {}
    unsafe impl<T: Copy> Tr<T> for Tuple<T> {
        fn m(&self) {}
    }
    impl<'a, T: 'a + Copy, const N: usize> Tuple<[T; N]> where T: Default {
        pub const K: usize = N;
        pub fn get<U>(&'a self, u: U) -> impl Fn() -> T + 'a { move || self.0[0] }
        fn raw_fn(&self);
    }
    #[inline] pub async unsafe fn f<'a, T>(mut x: T, _: &'a u8, (a, b): (u8, u8)) -> T
        where T: Clone { #![allow(x)] x.clone() }
    fn decl();
    mod declared;
    mod nested { mod deeper { fn g() {} } impl X {} }
}
)";
  Snippet snippet(source);
  Result<Item> parsed = parse_whole_module(snippet.cursor());
  ASSERT_TRUE(parsed.ok()) << parsed.error().message << " at "
                           << snippet.at(parsed.error().start);
  ModItem& mod = *parsed->mod;
  // The two are the doc comment and `#[cfg(test)]`. The `//!` line and `#![allow(unused)]` inside
  // the braces are counted among the inner attributes instead.
  EXPECT_EQ(parsed->attrs.size(), 2u);
  EXPECT_EQ(snippet.text(mod.vis), "pub(crate)");
  EXPECT_EQ(snippet.text(mod.name), "outer");
  EXPECT_EQ(mod.inner_attrs.size(), 2u);
  // Listed in source order, and the checks below rely on the positions: 17 is `f`, 19 is `mod
  // declared;` and the last is `nested`. An item added to the source in the middle shifts them.
  const ItemKind kinds[] = {
      ItemKind::use,         ItemKind::extern_crate, ItemKind::constant,
      ItemKind::static_item, ItemKind::type_alias,   ItemKind::structure,
      ItemKind::structure,   ItemKind::enumeration,  ItemKind::union_item,
      ItemKind::trait,       ItemKind::trait_alias,  ItemKind::extern_block,
      ItemKind::macro,       ItemKind::macro,        ItemKind::impl,
      ItemKind::impl,        ItemKind::impl,         ItemKind::function,
      ItemKind::raw,         ItemKind::module,       ItemKind::module};
  ASSERT_EQ(mod.items.size(), std::size(kinds));
  for (std::size_t i = 0; i < mod.items.size(); ++i) {
    EXPECT_EQ(mod.items[i].kind, kinds[i]) << snippet.text(mod.items[i].range);
  }
  const ModItem& nested = *mod.items.back().mod;
  ASSERT_EQ(nested.items.size(), 2u);
  EXPECT_EQ(nested.items[0].mod->items.size(), 1u);
  // A module declared without a body is still a module item, told apart by its semicolon token.
  EXPECT_EQ(mod.items[19].mod->semi != no_token, true);
  const FnItem& f = *mod.items[17].fn;
  EXPECT_EQ(f.sig.params[1].pattern_kind, PatternKind::wild);
  // A tuple pattern such as `(a, b)` is neither a plain name nor a wildcard, so it falls under
  // other.
  EXPECT_EQ(f.sig.params[2].pattern_kind, PatternKind::other);
  EXPECT_EQ(mod.items[17].attrs.size(), 1u);
  EXPECT_EQ(f.inner_attrs.size(), 1u);

  TokenStream printed;
  print_item(snippet.buffer(), *parsed, printed);
  EXPECT_EQ(printed, snippet.input());
}

TEST(Modules, PrintsTheItemListItHolds) {
  Snippet snippet("mod a { #![x] const C: u8 = 1; mod b { fn f() {} } }");
  Result<Item> parsed = parse_whole_module(snippet.cursor());
  ASSERT_TRUE(parsed.ok());
  ModItem& mod = *parsed->mod;
  TokenBuffer& buffer = snippet.buffer();
  // Taken before the erase below, which moves `mod b` from index 1 to index 0.
  TokenId nested_body = mod.items[1].mod->body;
  mod.items.erase(mod.items.begin());  // as when an item is dropped
  TokenStream printed;
  print_module(buffer, mod, printed);
  ASSERT_EQ(printed.size(), 3u);
  TokenId body = printed.back();
  EXPECT_NE(body, mod.body);
  EXPECT_EQ(buffer[body].close_span, buffer[mod.body].close_span);
  auto contents = buffer.ids(buffer.contents(body));
  ASSERT_EQ(contents.size(), 3u + 3u);      // `#![x]`, `mod b {...}`
  EXPECT_EQ(contents.back(), nested_body);  // untouched, so the original
}

// Puts one function inside the given number of modules. A depth of 2 gives `mod m {mod m {fn f()
// {}}}`, and 0 gives the function alone.
std::string nested_modules(int depth) {
  std::string source;
  for (int i = 0; i < depth; ++i) source += "mod m {";
  source += "fn f() {}";
  for (int i = 0; i < depth; ++i) source += "}";
  return source;
}

TEST(Nesting, AThousandModulesParseAndPrint) {
  Snippet snippet(nested_modules(1000));
  Result<Item> item = parse_whole_item(snippet.cursor());
  ASSERT_TRUE(item.ok()) << item.error().message;
  int depth = 0;
  // Follows the first item of each module downwards and counts the modules passed. The innermost
  // one holds the function, which sets the pointer to null after that module has been counted too,
  // so the total equals the depth.
  for (const ModItem* mod = item->mod.get(); mod != nullptr; ++depth) {
    ASSERT_FALSE(mod->items.empty());
    const Item& inner = mod->items[0];
    mod = inner.kind == ItemKind::module ? inner.mod.get() : nullptr;
  }
  EXPECT_EQ(depth, 1000);
  TokenStream printed;
  print_item(snippet.buffer(), *item, printed);
  EXPECT_EQ(printed, snippet.input());
}

// Pins both sides of the limit: 1000 levels parse and 1001 give an error result with a message.
TEST(Nesting, ModulesPastTheLimitFailWithAMessage) {
  Snippet at_limit(nested_modules(1000));
  EXPECT_TRUE(parse_whole_module(at_limit.cursor()).ok());
  Snippet beyond(nested_modules(1001));
  Result<Item> mod = parse_whole_module(beyond.cursor());
  ASSERT_FALSE(mod.ok());
  EXPECT_EQ(mod.error().message,
            "modules nested more than 1000 deep are not supported");
  // The error points at a `mod` keyword. All the modules read alike, so this check doesn't tell
  // which level is reported.
  EXPECT_EQ(beyond.at(mod.error().start), "mod");
}

// Puts 10,000 nested parentheses in the attribute, both parameter types, the return type, the
// where clause and the body. A parser or printer that recursed once per group could run out of
// stack here. The limit of 1000 applies to nested modules and not to groups, so this input has to
// parse.
TEST(Nesting, DeepGroupsInsideAnItemAreNeverWalked) {
  std::string deep(10000, '(');
  deep += "u8";
  deep += std::string(10000, ')');
  Snippet snippet("#[a" + deep + "] fn f(x: " + deep + ", y: [" + deep +
                  "; 2]) -> " + deep + " where " + deep + ": X { " + deep +
                  " }");
  Item item = snippet.item();
  ASSERT_EQ(item.kind, ItemKind::function);
  EXPECT_EQ(item.fn->sig.params.size(), 2u);
  TokenStream printed;
  print_item(snippet.buffer(), item, printed);
  EXPECT_EQ(printed, snippet.input());
}

}  // namespace
}  // namespace lunvek
