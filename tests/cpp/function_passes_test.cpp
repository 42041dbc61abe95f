// The function rewrite's parameter and attribute passes, on parsed
// functions: what each list receives, and where each refusal points.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "base/messages.h"
#include "core_printing.h"
#include "function/passes.h"
#include "snippet.h"

namespace lunvek {
namespace {

using testing::Snippet;

std::string words(Snippet& snippet, const TokenStream& stream) {
  return snippet.words(std::span<const TokenId>(stream.data(), stream.size()));
}

// The refusal as `MESSAGE at TEXT`, or three lists, parameters apart by
// ` | ` (punctuation one character a word): as declared, as the outer
// function binds them, and the names it forwards.
std::string parameters(const char* function, bool in_impl) {
  Snippet snippet(function);
  Item item = snippet.item();
  if (item.kind != ItemKind::function) return "not a function";
  ForwardedParams params;
  Status error =
      parameter_pass(snippet.buffer(), item.fn->sig, in_impl, params);
  if (error) return error->message + " at " + snippet.at(error->start);
  std::string declared, bound, names;
  for (const ForwardedParam& param : params) {
    std::string separator = declared.empty() && bound.empty() ? "" : " | ";
    declared += separator + words(snippet, param.declared);
    bound += separator;
    if (param.is_receiver()) {
      bound += words(snippet, param.receiver);
    } else {
      bound += snippet.words(param.name) + " " + snippet.words(param.colon) +
               " " + snippet.words(param.type);
    }
    names += separator + snippet.words(param.name);
  }
  return declared + " / " + bound + " / " + names;
}

TEST(ParameterPass, ListsAndRefusals) {
  const std::string refused = std::string(unsupported_message) + " at ";
  const std::string no_receiver =
      std::string(receiver_unsupported_message) + " at ";
  struct Case {
    const char* function;
    bool in_impl;
    std::string expected;
  };
  const Case cases[] = {
      {"fn f() {}", false, " /  / "},
      {"fn f(x: u8, y: &[u8]) {}", false,
       "x : u8 | y : & [u8] / x : u8 | y : & [u8] / x | y"},
      // A wildcard gets a name of its position; `mut` stays in the
      // declaration and stays out of the forwarding form.
      {"fn f(a: u8, _: u16, mut b: u32) {}", false,
       "a : u8 | _ : u16 | mut b : u32 / a : u8 | __arg_1__ : u16 | b : u32 / "
       "a | __arg_1__ | b"},
      {"fn f(&self, x: u8) {}", true,
       "& self | x : u8 / & self | x : u8 / self | x"},
      {"fn f(&'a mut self) {}", true, "& ' a mut self / & ' a mut self / self"},
      // A bodiless trait method may not bind the pattern `mut self`.
      {"fn f(mut self) {}", true, "mut self / self / self"},
      {"fn f(self) {}", true, "self / self / self"},
      // Refusals, in the order they are checked.
      {"fn f(#[cfg(x)] &self) {}", true, refused + "#"},
      {"fn f(self: Box<Self>) {}", true, refused + ":"},
      {"fn f(&self) {}", false, no_receiver + "&"},
      {"fn f(mut self) {}", false, no_receiver + "mut"},
      {"fn f(x: u8, #[cfg(x)] y: u8) {}", false, refused + "#"},
      {"fn f((a, b): (u8, u8)) {}", false, refused + "(a, b)"},
      {"fn f(S { x }: S) {}", false, refused + "S"},
      {"fn f(&x: &u8) {}", false, refused + "&"},
      // The first parameter that fails decides.
      {"fn f((a, b): (u8, u8), #[cfg(x)] y: u8) {}", false, refused + "(a, b)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parameters(c.function, c.in_impl), c.expected) << c.function;
  }
}

// The refusal as `MESSAGE at TEXT`, or what was kept and marked.
std::string attributes(const char* function) {
  Snippet snippet(function);
  Item item = snippet.item();
  if (item.kind != ItemKind::function) return "not a function";
  SortedAttributes sorted;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, sorted);
  if (error) return error->message + " at " + snippet.at(error->start);
  std::string out = "outer: " + words(snippet, sorted.kept_outer);
  out += "; inner: " + words(snippet, sorted.kept_inner);
  if (sorted.inline_marker) out += "; inline";
  if (sorted.test_guard) out += "; test";
  if (sorted.should_panic) out += "; should_panic";
  return out;
}

TEST(AttributePass, KeepsMarksAndRefuses) {
  const std::string refused = std::string(unsupported_message) + " at ";
  struct Case {
    const char* function;
    std::string expected;
  };
  const Case cases[] = {
      {"fn f() {}", "outer: ; inner: "},
      {"#[cfg(unix)] #[allow(dead_code)] #[deny(warnings)] #[rustfmt::skip] "
       "fn f() {}",
       "outer: # [cfg (unix)] # [allow (dead_code)] # [deny (warnings)] # "
       "[rustfmt : : skip]; inner: "},
      // Doc comments are `doc = ..` attributes; inner ones stay inner.
      {"/// Outer.\nfn f() {\n//! Inner.\n#![allow(unused)]\n}",
       "outer: # [doc = \" Outer.\"]; inner: # ! [doc = \" Inner.\"] # ! "
       "[allow (unused)]"},
      // `inline` and `inline(always)` are markers, not kept attributes.
      {"#[inline] #[inline(always)] fn f() {}", "outer: ; inner: ; inline"},
      {"#[test] fn f() {}", "outer: # [test]; inner: ; test"},
      // A test's own attributes stay on it, in every form.
      {"#[test] #[should_panic] #[ignore] fn f() {}",
       "outer: # [test] # [should_panic] # [ignore]; inner: ; test; "
       "should_panic"},
      {"#[test] #[should_panic(expected = \"x\")] #[ignore = \"slow\"] fn f() "
       "{}",
       "outer: # [test] # [should_panic (expected = \"x\")] # [ignore = "
       "\"slow\"]; inner: ; test; should_panic"},
      {"#[should_panic = \"x\"] fn f() {}",
       "outer: # [should_panic = \"x\"]; inner: ; should_panic"},
      {"#[ignore(x)] fn f() {}", refused + "#"},
      // Everything else is refused at its `#`, the first one met deciding.
      {"#[inline(never)] fn f() {}", refused + "#"},
      {"#[inline(always, never)] fn f() {}", refused + "#"},
      {"#[deprecated] fn f() {}", refused + "#"},
      {"#[doc(hidden)] fn f() {}", refused + "#"},
      {"#[cfg = \"x\"] fn f() {}", refused + "#"},
      {"#[target_feature(enable = \"avx2\")] fn f() {}", refused + "#"},
      {"#[rustfmt::skip::x] fn f() {}", refused + "#"},
      {"fn f() { #![deprecated] }", refused + "#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes(c.function), c.expected) << c.function;
  }
}

TEST(AttributePass, RefusalPointsAtTheFirstRefusedAttribute) {
  Snippet snippet("#[allow(x)]\n#[deprecated]\n#[must_use]\nfn f() {}");
  Item item = snippet.item();
  ASSERT_EQ(item.kind, ItemKind::function);
  SortedAttributes sorted;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, sorted);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->start, snippet.buffer()[item.attrs[1].pound].span);
}

}  // namespace
}  // namespace lunvek
