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
      parameter_pass(snippet.buffer(), item.fn->sig,
                     in_impl ? FnContext::in_impl : FnContext::free, params);
  if (error) return error->message + " at " + snippet.at(error->start);
  std::string declared, bound, names;
  for (const ForwardedParam& param : params) {
    std::string separator = declared.empty() && bound.empty() ? "" : " | ";
    declared += separator + words(snippet, param.declared);
    std::string attrs =
        param.attrs.empty() ? "" : words(snippet, param.attrs) + " ";
    bound += separator + attrs;
    if (param.is_receiver()) {
      bound += words(snippet, param.receiver);
    } else {
      bound += snippet.words(param.name) + " " + snippet.words(param.colon) +
               " " + snippet.words(param.type);
    }
    names += separator + attrs + snippet.words(param.name);
  }
  return declared + " / " + bound + " / " + names;
}

TEST(ParameterPass, ListsAndRefusals) {
  const std::string refused =
      std::string(unsupported_because(param_attribute_reason)) + " at ";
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
      // A typed receiver keeps its type, which names `Self`.
      {"fn f(self: Box<Self>) {}", true,
       "self : Box < Self > / self : Box < Self > / self"},
      {"fn f(mut self: Pin<&mut Self>) {}", true,
       "mut self : Pin < & mut Self > / self : Pin < & mut Self > / self"},
      // Any other pattern is bound whole by the inner function and by a name
      // of its position in the outer one.
      {"fn f((a, b): (u8, u8), S { x }: S, &y: &u8, [p, ..]: [u8; 2]) {}",
       false,
       "(a , b) : (u8 , u8) | S {x} : S | & y : & u8 | [p , . .] : [u8 ; 2] / "
       "__arg_0__ : (u8 , u8) | __arg_1__ : S | __arg_2__ : & u8 | __arg_3__ "
       ": [u8 ; 2] / __arg_0__ | __arg_1__ | __arg_2__ | __arg_3__"},
      // A parameter's `cfg` goes with its name everywhere; its lint levels
      // stay on the pattern.
      {"fn f(#[cfg(x)] #[allow(unused)] &self, #[expect(y)] z: u8) {}", true,
       "# [cfg (x)] # [allow (unused)] & self | # [expect (y)] z : u8 / # [cfg "
       "(x)] & self | z : u8 / # [cfg (x)] self | z"},
      {"fn f(#[cfg_attr(a, cfg(b), allow(c))] x: u8) {}", false,
       "# [cfg_attr (a , cfg (b) , allow (c))] x : u8 / # [cfg_attr (a , cfg "
       "(b))] x : u8 / # [cfg_attr (a , cfg (b))] x"},
      // Refusals, in the order they are checked.
      {"fn f(#[doc = \"x\"] &self) {}", true, refused + "#"},
      {"fn f(#[cfg(x)] &self) {}", false, no_receiver + "&"},
      {"fn f(&self) {}", false, no_receiver + "&"},
      {"fn f(mut self) {}", false, no_receiver + "mut"},
      {"fn f(self: Box<Self>) {}", false, no_receiver + "self"},
      {"fn f(x: u8, #[inline] y: u8) {}", false, refused + "#"},
      {"fn f(#[cfg_attr(a, allow(b), must_use)] y: u8) {}", false,
       refused + "must_use"},
      // The first parameter that fails decides.
      {"fn f(#[cfg_attr(p, a)] x: u8, #[b] y: u8) {}", false, refused + "a"},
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
  ClassifiedAttributes classified;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, classified);
  if (error) return error->message + " at " + snippet.at(error->start);
  std::string out = "outer: " + words(snippet, classified.kept_outer);
  out += "; inner: " + words(snippet, classified.kept_inner);
  if (!classified.inner_fn.empty())
    out += "; inner fn: " + words(snippet, classified.inner_fn);
  if (classified.inline_marker) out += "; inline";
  if (classified.test.always) out += "; test";
  if (classified.exported.always) out += "; exported";
  for (const TokenStream& predicate : classified.test.when) {
    out += "; test if " + words(snippet, predicate);
  }
  for (const TokenStream& predicate : classified.exported.when) {
    out += "; exported if " + words(snippet, predicate);
  }
  if (classified.should_panic.always) out += "; should_panic";
  for (const TokenStream& predicate : classified.should_panic.when) {
    out += "; should_panic if " + words(snippet, predicate);
  }
  return out;
}

TEST(AttributePass, KeepsMarksAndRefuses) {
  // A refusal says which forms a known attribute takes, or that the rewrite
  // does not know where an unknown one belongs.
  auto form = [](Text path, Text forms) {
    return std::string(
               unsupported_because(attribute_form_reason(path, forms).view())) +
           " at ";
  };
  auto unknown = [](Text path) {
    return std::string(
               unsupported_because(unknown_attribute_reason(path).view())) +
           " at ";
  };
  const std::string inline_forms =
      "`#[inline]`, `#[inline(always)]` or `#[inline(never)]`";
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
      // What callers see goes on the outer function; how the body's code is
      // generated, on the inner one; `track_caller` on both.
      {"#[must_use] #[deprecated(note = \"x\")] #[doc(hidden)] #[warn(x)] "
       "#[forbid(y)] #[expect(z)] #[should_panic] #[ignore = \"slow\"] "
       "fn f() {}",
       "outer: # [must_use] # [deprecated (note = \"x\")] # [doc (hidden)] "
       "# [warn (x)] # [forbid (y)] # [expect (z)] # [should_panic] # "
       "[ignore = \"slow\"]; inner: ; should_panic"},
      {"#[inline(never)] #[cold] #[target_feature(enable = \"fma\")] "
       "fn f() {}",
       "outer: ; inner: ; inner fn: # [inline (never)] # [cold] # "
       "[target_feature (enable = \"fma\")]"},
      {"#[track_caller] fn f() { #![cold] }",
       "outer: # [track_caller]; inner: ; inner fn: # [track_caller] # "
       "[cold]"},
      {"#[no_mangle] fn f() {}", "outer: # [no_mangle]; inner: ; exported"},
      {"#[export_name = \"g\"] fn f() {}",
       "outer: # [export_name = \"g\"]; inner: ; exported"},
      {"#[unsafe(no_mangle)] fn f() {}",
       "outer: # [unsafe (no_mangle)]; inner: ; exported"},
      {"fn f() { #![deprecated] }", "outer: ; inner: # ! [deprecated]"},
      // Each attribute a `cfg_attr` lists goes where it would go, under the
      // predicates around it.
      {"#[cfg_attr(unix, must_use, cold, inline)] fn f() {}",
       "outer: # [cfg_attr (unix , must_use)]; inner: ; inner fn: # "
       "[cfg_attr (unix , cold)] # [cfg_attr (unix , inline)]"},
      {"#[cfg_attr(unix, cfg_attr(test, inline(always), track_caller))] "
       "fn f() {}",
       "outer: # [cfg_attr (unix , cfg_attr (test , track_caller))]; inner: "
       "; inner fn: # [cfg_attr (unix , cfg_attr (test , inline))] # "
       "[cfg_attr (unix , cfg_attr (test , track_caller))]"},
      {"#[cfg_attr(a, test)] #[cfg_attr(b, cfg_attr(c, no_mangle))] "
       "fn f() {}",
       "outer: # [cfg_attr (a , test)] # [cfg_attr (b , cfg_attr (c , "
       "no_mangle))]; inner: ; test if a; exported if all (b , c)"},
      {"fn f() { #![cfg_attr(a, allow(x), cold)] }",
       "outer: ; inner: # ! [cfg_attr (a , allow (x))]; inner fn: # "
       "[cfg_attr (a , cold)]"},
      {"#[cfg_attr(a, doc = \"x\", cold,)] fn f() {}",
       "outer: # [cfg_attr (a , doc = \"x\")]; inner: ; inner fn: # "
       "[cfg_attr (a , cold)]"},
      {"#[cfg_attr(a, test, should_panic)] fn f() {}",
       "outer: # [cfg_attr (a , test)] # [cfg_attr (a , should_panic)]; "
       "inner: ; test if a; should_panic if a"},
      // One whose list does not read is the compiler's to report.
      {"#[cfg_attr(a)] fn f() {}", "outer: # [cfg_attr (a)]; inner: "},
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
      {"#[ignore(x)] fn f() {}",
       form("ignore", "`#[ignore]` or `#[ignore = \"...\"]`") + "#"},
      // Everything else is refused over the attribute (inside a `cfg_attr`,
      // the listed one), the first one met deciding.
      {"#[inline(always, never)] fn f() {}",
       form("inline", inline_forms) + "#"},
      {"#[naked] fn f() {}", unknown("naked") + "#"},
      {"#[must_use(x)] fn f() {}",
       form("must_use", "`#[must_use]` or `#[must_use = \"...\"]`") + "#"},
      {"#[cfg = \"x\"] fn f() {}", form("cfg", "`#[cfg(...)]`") + "#"},
      {"#[unsafe(link_section = \".x\")] fn f() {}",
       form("unsafe",
            "`#[unsafe(no_mangle)]` or `#[unsafe(export_name = \"...\")]`") +
           "#"},
      {"#[rustfmt::skip::x] fn f() {}", unknown("rustfmt::skip::x") + "#"},
      {"fn f() { #![no_std] }", unknown("no_std") + "#"},
      {"#[cfg_attr(unix, cold, naked)] fn f() {}", unknown("naked") + "naked"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes(c.function), c.expected) << c.function;
  }
}

TEST(AttributePass, RefusalPointsAtTheFirstRefusedAttribute) {
  Snippet snippet("#[allow(x)]\n#[naked]\n#[used]\nfn f() {}");
  Item item = snippet.item();
  ASSERT_EQ(item.kind, ItemKind::function);
  ClassifiedAttributes classified;
  Status error = attribute_pass(snippet.buffer(), item.attrs,
                                item.fn->inner_attrs, classified);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->start, snippet.buffer()[item.attrs[1].pound].span);
}

}  // namespace
}  // namespace lunvek
