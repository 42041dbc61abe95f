// The rewrites return what they refuse, with its message and span, and
// write nothing for it; the caller decides where the refusal lands.
#include <gtest/gtest.h>

#include <string>

#include "base/messages.h"
#include "container/process_impl.h"
#include "container/process_mod.h"
#include "core_printing.h"
#include "function/process_function.h"
#include "snippet.h"
#include "specialize/feature_set.h"
#include "specialize/marker_selection.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

using testing::expect_error;
using testing::MessageCase;
using testing::Snippet;

// A refusal comes back as a value, and nothing was written for it; what of
// the refused item still compiles is its fallback, `fallback` as words.
void expect_refused(Snippet& snippet, const Status& refused,
                    const TokenStream& out, const MessageCase& expected,
                    const char* fallback = "") {
  // The assertion has to come first, because the next lines dereference the status. A failed
  // ASSERT leaves only this helper, so the calling loop still goes on to its next row.
  ASSERT_TRUE(refused.has_value());
  expect_error(snippet, *refused, expected);
  // Output must still be empty even when the fault sits deep in the item, as with the attribute
  // inside a function body: a rewrite may not leave half an item behind.
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(snippet.words(refused->fallback), fallback);
}

// One refused source with the error expected for it, and the words of what is kept in its place;
// an empty `fallback` means that nothing is kept.
struct FallbackCase {
  MessageCase refusal;
  const char* fallback;
};

// The fallback depends on what is at fault. A `const fn` is kept whole, a refused attribute is
// dropped while the function and its other attributes stay, and a refused parameter or receiver
// leaves nothing.
TEST(Refusals, FunctionRefusalsSayWhyOverTheConstructAndKeepWhatCompiles) {
  // Built once for the three rows about `naked`, and declared ahead of the table that takes its
  // `c_str()`.
  const std::string naked =
      unsupported_because(unknown_attribute_reason("naked").view());
  const FallbackCase cases[] = {
      {{"const fn f() {}", unsupported_because(const_fn_reason), "const"},
       "const fn f () {}"},
      {{"fn f(x: u8, ...) {}", unsupported_because(variadic_reason), ".", "."},
       ""},
      {{"fn f(x: u8, #[a] rest: ...) {}", unsupported_because(variadic_reason),
        "#", "."},
       ""},
      {{"fn f(&'a mut self) {}", receiver_unsupported_message, "&", "self"},
       ""},
      {{"fn f(#[a] x: u8) {}", unsupported_because(param_attribute_reason), "#",
        "[a]"},
       ""},
      {{"#[doc = \"d\"] #[naked] fn f() {}", naked.c_str(), "#", "[naked]"},
       "# [doc = \"d\"] fn f () {}"},
      {{"fn f() { #![allow(x)] #![naked] g() }", naked.c_str(), "#", "[naked]"},
       "fn f () {# ! [allow (x)] g ()}"},
      {{"#[cfg_attr(unix, naked)] fn f() {}", naked.c_str(), "naked"},
       "fn f () {}"},
      {{"#[must_use(x)] fn f() {}",
        unsupported_because(
            attribute_form_reason("must_use",
                                  "`#[must_use]` or `#[must_use = \"...\"]`")
                .view()),
        "#", "[must_use(x)]"},
       "fn f () {}"},
      {{"#[inline(sometimes)] fn f() {}",
        unsupported_because(
            attribute_form_reason(
                "inline",
                "`#[inline]`, `#[inline(always)]` or `#[inline(never)]`")
                .view()),
        "#", "[inline(sometimes)]"},
       "fn f () {}"},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.refusal.source);
    // A fresh snippet for each row, so that no tokens from an earlier row can reach this one's
    // output or fallback.
    Snippet snippet(c.refusal.source);
    TokenStream out;
    // The feature list is empty, so these refusals depend on the form of the function alone and
    // not on which features are asked for.
    Status refused = process_function(snippet.buffer(), FeatureList{},
                                      snippet.item(), nullptr, out);
    expect_refused(snippet, refused, out, c.refusal, c.fallback);
  }
}

// An `async fn` is rewritten where the compiler gives its future's body the
// features, which the build without a compiler version (this one) takes as
// the newest's.
TEST(Refusals, AsyncFnByCompilerVersion) {
  // 85 answers false and 86 true, which pins the switch between them; 63 and 95 check that the
  // answer holds further out on each side.
  EXPECT_FALSE(async_bodies_get_features(63));
  EXPECT_FALSE(async_bodies_get_features(85));
  EXPECT_TRUE(async_bodies_get_features(86));
  EXPECT_TRUE(async_bodies_get_features(95));
  Snippet snippet("async fn f() {}");
  Item item = snippet.item();
  // The signature alone decides the treatment, so nothing is rewritten here.
  Result<Treatment> treatment = treatment_of(snippet.buffer(), item.fn->sig);
  ASSERT_TRUE(treatment.ok());
  EXPECT_EQ(*treatment, Treatment::rewrite);
}

// process_impl reports at two levels. A refused method is written into the output as an error and
// the status stays empty; a refused block comes back in the status with no output. A caller that
// looks only at the status would miss the first kind.
TEST(Refusals, AMethodRefusalStaysInItsPlaceAndABlockRefusalIsReturned) {
  // The refused method becomes an error among the others, and stays as
  // written beside it.
  Snippet methods("impl S { fn a() {} const fn b() {} fn c() {} }");
  TokenStream out;
  FeatureList feature{methods.buffer().add_ident("f", false, call_site_span),
                      {}};
  // An empty status converts to false: refusing `b` does not refuse the block.
  ASSERT_FALSE(
      process_impl(methods.buffer(), feature, methods.item(), false, out));
  std::string printed = methods.words(out);
  EXPECT_NE(printed.find("compile_error"), std::string::npos) << printed;
  // The leading `}` shows that `b` follows other output in the block, and the unchanged `const fn`
  // that it was not rewritten.
  EXPECT_NE(printed.find("} const fn b () {}"), std::string::npos) << printed;
  // `c` comes after the refused method, so its rewritten name proves that the loop carries on past
  // a refusal.
  EXPECT_NE(printed.find("_impl_c"), std::string::npos) << printed;

  // Unlike `const fn b` above, a `default fn` refuses the whole block, so even the valid `a`
  // beside it is not written.
  const FallbackCase cases[] = {
      {{"unsafe impl Send for S {}", unsupported_because(unsafe_impl_reason),
        "unsafe"},
       "unsafe impl Send for S {}"},
      // Specialization is no stable compiler's: kept, they would only add
      // the compiler's error.
      {{"default impl<T> Tr for T {}", unsupported_because(default_impl_reason),
        "default"},
       ""},
      {{"impl S { fn a() {} default fn b() {} }",
        unsupported_because(default_fn_reason), "default"},
       ""},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.refusal.source);
    Snippet snippet(c.refusal.source);
    TokenStream block;
    Status refused =
        process_impl(snippet.buffer(), feature, snippet.item(), false, block);
    expect_refused(snippet, refused, block, c.refusal, c.fallback);
  }
}

TEST(Refusals, MarkerSelectionRefusesTheCopy) {
  FeatureSet features;
  features.insert("avx2");
  const MessageCase cases[] = {
      // An item kept raw could hide a marker: the copy is refused at it.
      {"pub mod m { fn f(); }", unsupported_because(unread_item_reason), "fn",
       "()"},
      {"mod m { #[for_target_feature(1)] fn f() {} }",
       "expected string literal", "1"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    // Parsing has to succeed for every row: the refusal under test comes from process_mod, not
    // from the parser.
    Result<Item> module = parse_whole_module(snippet.cursor());
    ASSERT_TRUE(module.ok());
    MarkerSelection markers(features);
    TokenStream out;
    Status refused = process_mod(snippet.buffer(), FeatureList{}, module.take(),
                                 &markers, out);
    // No fallback is passed, so the default applies: a refused copy must leave nothing to compile
    // in its place.
    expect_refused(snippet, refused, out, c);
  }
}

// Stacked markers must all match. With avx2 and fma selected, `A` passes both of its markers, `B`
// passes avx2 but fails on sse4.1 and is dropped, and `C` has no marker and stays. Constants are
// used because they come out as written, so the output shows the selection alone.
TEST(Refusals, MarkersKeepOrDropItems) {
  FeatureSet features;
  features.insert("avx2");
  features.insert("fma");
  Snippet snippet(
      "mod m { #[for_target_feature(\"avx2\")] #[for_target_feature(\"fma\")] "
      "const A: u8 = 1; #[for_target_feature(\"avx2\")] "
      "#[for_target_feature(\"sse4.1\")] const B: u8 = 2; const C: u8 = 3; }");
  Result<Item> module = parse_whole_module(snippet.cursor());
  ASSERT_TRUE(module.ok());
  MarkerSelection markers(features);
  TokenStream out;
  ASSERT_FALSE(process_mod(snippet.buffer(), FeatureList{}, module.take(),
                           &markers, out));
  // The exact comparison also checks that a kept item loses its markers.
  EXPECT_EQ(snippet.words(out),
            "mod m {const A : u8 = 1 ; const C : u8 = 3 ;}");
}

// One marker names one copy or several; a literal with several features
// needs them all, and "" names the copy of an entry without features.
TEST(Refusals, AMarkerKeepsTheItemInEachCopyItNames) {
  struct Case {
    const char* marker;
    const char* kept_in;  // the copies that keep the item, by letter
  };
  // a: avx2 and fma, s: sse2, e: an entry without features.
  const Case cases[] = {
      {"\"avx2\"", "a"},
      {"\"sse2\", \"avx2\"", "as"},
      {"\"sse2\",", "s"},
      {"\"avx2,fma\"", "a"},
      {"\"avx2, fma\"", "a"},
      {"\"avx2,sse2\"", ""},
      {"\"\"", "e"},
      {"\"\", \"sse2\"", "se"},
      {"\"sse4.1\", \"fma\"", "a"},
  };
  FeatureSet avx2_fma;
  avx2_fma.insert("avx2");
  avx2_fma.insert("fma");
  FeatureSet sse2;
  sse2.insert("sse2");
  FeatureSet none;
  // The order here fixes the order of letters in `kept_in`: the marker `"sse2", "avx2"` gives
  // "as", not "sa", because copy a is tried first.
  const std::pair<char, const FeatureSet*> copies[] = {
      {'a', &avx2_fma}, {'s', &sse2}, {'e', &none}};
  // Literals in one marker are alternatives, while names inside one literal are all required. So
  // `"sse4.1", "fma"` keeps the item in a through fma alone, but `"avx2,sse2"` keeps it nowhere,
  // since no copy has both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    std::string kept_in;
    for (const auto& [letter, features] : copies) {
      // The source is parsed again for each copy, because process_mod takes the module over.
      Snippet snippet("mod m { #[for_target_feature(" + std::string(c.marker) +
                      ")] const A: u8 = 1; }");
      Result<Item> module = parse_whole_module(snippet.cursor());
      ASSERT_TRUE(module.ok());
      MarkerSelection markers(*features);
      TokenStream out;
      ASSERT_FALSE(process_mod(snippet.buffer(), FeatureList{}, module.take(),
                               &markers, out));
      std::string printed = snippet.words(out);
      if (printed.find("const A") != std::string::npos) kept_in += letter;
      // The marker must be gone whether the item was kept or dropped, since the compiler knows no
      // such attribute.
      EXPECT_EQ(printed.find("for_target_feature"), std::string::npos);
    }
    EXPECT_EQ(kept_in, c.kept_in);
  }

  // Malformed markers are refused, not treated as a mismatch: `"avx2,,fma"` names only features
  // this copy has and still fails.
  const MessageCase refused[] = {
      {"mod m { #[for_target_feature(\"avx2,,fma\")] fn f() {} }",
       empty_feature_name_message, "\"avx2,,fma\""},
      {"mod m { #[for_target_feature(\"sse2\" \"avx2\")] fn f() {} }",
       "expected `,`", "\"avx2\""},
      {"mod m { #[for_target_feature()] fn f() {} }",
       "unexpected end of input, expected string literal", ")"},
  };
  for (const MessageCase& c : refused) {
    SCOPED_TRACE(c.source);
    Snippet snippet(c.source);
    Result<Item> module = parse_whole_module(snippet.cursor());
    ASSERT_TRUE(module.ok());
    MarkerSelection markers(avx2_fma);
    TokenStream out;
    Status status = process_mod(snippet.buffer(), FeatureList{}, module.take(),
                                &markers, out);
    expect_refused(snippet, status, out, c);
  }
}

TEST(Quote, NamedHolesFillInAnyOrderAndRepeat) {
  Snippet snippet("x y");
  TokenStream in = snippet.input();
  TokenStream out;
  // Holes are filled by name, not position: `$a` is x and `$b` is y, so `fn $b ( $a , $b )` gives
  // `fn y (x , y)`, with y used twice.
  quote(snippet.buffer(), out, "fn $b ( $a , $b )",
        {{"a", in[0]}, {"b", in[1]}});
  EXPECT_EQ(snippet.words(out), "fn y (x , y)");
  TokenStream missing;
  // `$c` has no value in the list, and quote throws instead of writing a template with a gap.
  EXPECT_THROW(quote(snippet.buffer(), missing, "fn $c ()", {{"a", in[0]}}),
               CallAborted);
}

}  // namespace
}  // namespace lunvek
