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
std::string parameters(const char* function, FnContext context) {
  Snippet snippet(function);
  Item item = snippet.item();
  if (item.kind != ItemKind::function) return "not a function";
  ForwardedParams params;
  Status error =
      parameter_pass(snippet.buffer(), item.fn->sig, context, params);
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
  constexpr FnContext free = FnContext::free;
  constexpr FnContext in_impl = FnContext::in_impl;
  struct Case {
    const char* function;
    FnContext context;
    std::string expected;
  };
  const Case cases[] = {
      {"fn f() {}", free, " /  / "},
      {"fn f(x: u8, y: &[u8]) {}", free,
       "x : u8 | y : & [u8] / x : u8 | y : & [u8] / x | y"},
      // A wildcard gets a name of its position; `mut` stays in the
      // declaration and stays out of the forwarding form.
      {"fn f(a: u8, _: u16, mut b: u32) {}", free,
       "a : u8 | _ : u16 | mut b : u32 / a : u8 | __arg_1__ : u16 | b : u32 / "
       "a | __arg_1__ | b"},
      {"fn f(&self, x: u8) {}", in_impl,
       "& self | x : u8 / & self | x : u8 / self | x"},
      {"fn f(&'a mut self) {}", in_impl,
       "& ' a mut self / & ' a mut self / self"},
      // A bodiless trait method may not bind the pattern `mut self`.
      {"fn f(mut self) {}", in_impl, "mut self / self / self"},
      {"fn f(self) {}", in_impl, "self / self / self"},
      // Refusals, in the order they are checked.
      {"fn f(#[cfg(x)] &self) {}", in_impl, refused + "#"},
      {"fn f(self: Box<Self>) {}", in_impl, refused + ":"},
      {"fn f(&self) {}", free, no_receiver + "&"},
      {"fn f(mut self) {}", free, no_receiver + "mut"},
      {"fn f(x: u8, #[cfg(x)] y: u8) {}", free, refused + "#"},
      {"fn f((a, b): (u8, u8)) {}", free, refused + "(a, b)"},
      {"fn f(S { x }: S) {}", free, refused + "S"},
      {"fn f(&x: &u8) {}", free, refused + "&"},
      // The first parameter that fails decides.
      {"fn f((a, b): (u8, u8), #[cfg(x)] y: u8) {}", free, refused + "(a, b)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parameters(c.function, c.context), c.expected) << c.function;
  }
}

// The refusal as `MESSAGE at TEXT`, or what was kept and marked.
std::string attributes(const char* function) {
  Snippet snippet(function);
  Item item = snippet.item();
  if (item.kind != ItemKind::function) return "not a function";
  ClassifiedAttributes sorted;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, sorted);
  if (error) return error->message + " at " + snippet.at(error->start);
  std::string out = "outer: " + words(snippet, sorted.kept_outer);
  out += "; inner: " + words(snippet, sorted.kept_inner);
  if (sorted.inline_marker) out += "; inline";
  if (sorted.test_guard) out += "; test";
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
  ClassifiedAttributes sorted;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, sorted);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->start, snippet.buffer()[item.attrs[1].pound].span);
}

}  // namespace
}  // namespace lunvek
