/*
 * Generates the block that decides at run time whether a test's body can run. For each listed
 * feature it emits a check that adds the feature's name to a `missing` string, then a final test
 * that prints the message and returns if the string is not empty. The early return is shaped by
 * the test's declared return type.
 */
#include "function/test_guard.h"

#include "base/messages.h"
#include "function/feature_checks.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// `()` whether written or not: a test returns it or a `Result`.
bool returns_unit(TokenBuffer& buffer, const Signature& sig) {
  if (sig.ret_type.empty()) return true;
  // A written `()` is a single token, an empty parenthesis group. Any other return type is treated
  // as a `Result`.
  if (sig.ret_type.size() != 1) return false;
  TokenId only = buffer.child(sig.ret_type.begin);
  return buffer[only].kind == TokenKind::group &&
         buffer[only].delimiter() == Delimiter::parenthesis &&
         buffer.contents(only).empty();
}

}  // namespace

void emit_test_guard(TokenBuffer& buffer, const FeatureList& features,
                     const FnItem& fn, bool should_panic, TokenStream& out) {
  if (features.names.empty()) return;
  // A copy: the buffer's text moves as tokens are added.
  String test_name(buffer.text(fn.sig.name));
  // The detection macros are the standard library's; a block-local
  // `extern crate` reaches it from a `#![no_std]` crate's tests too.
  TokenStream std;
  quote(buffer, std, "std");
  ArchForms arches = arch_forms(buffer);
  TokenStream checks;
  for (const String& name : features.names) {
    TokenId literal =
        make_string_literal(buffer, name.view(), buffer[features.literal].span);
    TokenStream check;
    feature_check(buffer, arches, name.view(), literal, std, check);
    // The braces give each feature its own `has`, so one absent feature does not affect the next
    // check. Names are added with a leading separator: without `avx2` and `fma`, `missing` is `,
    // avx2, fma`, and trimming the start leaves `avx2, fma`.
    quote(buffer, checks,
          "{"
          "  let mut has = true;"
          "  $check"
          "  if !has { missing.push_str($listed); }"
          "}",
          {{"check", check},
           {"listed", make_string_literal(buffer, (", " + name).view(),
                                          call_site_span)}});
  }
  TokenStream skipped;
  if (returns_unit(buffer, fn.sig)) {
    quote(buffer, skipped, "return;");
  } else {
    // The full path from `::core` still resolves when the test's module has its own `Result` or
    // `Ok`, or is built without `std`.
    quote(buffer, skipped, "return ::core::result::Result::Ok(());");
  }
  // The outer braces keep `missing` and the `extern crate` item out of the test body's scope,
  // while `return` still leaves the whole function.
  quote(
      buffer, out,
      "{"
      "  extern crate std;"
      "  let mut missing = std::string::String::new();"
      "  $checks"
      "  if !missing.is_empty() {"
      "    std::println!($message, missing.trim_start_matches($separator));"
      "    $skipped"
      "  }"
      "}",
      {{"checks", checks},
       {"message", make_string_literal(
                       buffer,
                       (should_panic ? test_cannot_run_message(test_name.view())
                                     : test_skipped_message(test_name.view()))
                           .view(),
                       call_site_span)},
       {"separator", make_string_literal(buffer, ", ", call_site_span)},
       {"skipped", skipped}});
}

}  // namespace lunvek
