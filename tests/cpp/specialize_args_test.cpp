// The argument list of `unsafe_target_feature_specialize`: what each entry
// holds, and where a malformed list fails.
#include "specialize/specialize_args.h"

#include <gtest/gtest.h>

#include <string>

#include "core_printing.h"
#include "snippet.h"

namespace lunvek {
namespace {

using testing::Snippet;

// The entries as `"lit"` or `"lit" if CONDITION`, or `MESSAGE at TEXT`.
std::string parsed(const char* arguments) {
  Snippet snippet(arguments);
  // The result refers to tokens by id and range, and `snippet` turns those back into text, so the
  // snippet has to outlive every read of `args`.
  Result<SpecializeArgs> args = parse_specialize_args(snippet.cursor());
  // A failure is written in the same string as a success would be, so one table can hold both
  // kinds of case.
  if (!args)
    return args.error().message + " at " + snippet.at(args.error().start);
  std::string out;
  for (const SpecializeArg& entry : args->entries) {
    if (!out.empty()) out += ", ";
    out += snippet.text(entry.lit());
    // A null pointer means the entry had no `conditional`, while an empty range means it had one
    // with nothing after the comma. That is why `conditional("avx2",)` prints a bare ` if ` at its
    // end.
    if (const TokenRange* condition = entry.condition()) {
      out += " if " + snippet.words(*condition);
    }
  }
  return out;
}

TEST(SpecializeArgs, EntriesAndErrors) {
  struct Case {
    const char* arguments;
    const char* expected;
  };
  // Errors point at the first token that does not fit: in `"sse2",,` the first comma is a
  // separator and the second stands where a literal should be. One trailing comma is accepted.
  const Case cases[] = {
      {"", ""},
      {"\"sse2\"", "\"sse2\""},
      {"\"sse2\", \"avx2\",", "\"sse2\", \"avx2\""},
      {"\"avx2,fma\"", "\"avx2,fma\""},
      {"conditional(\"avx512f\", nightly)", "\"avx512f\" if nightly"},
      {"\"sse2\", conditional(\"avx2\", feature = \"x\", y)",
       "\"sse2\", \"avx2\" if feature = \"x\" , y"},
      // The condition is everything after the first comma, maybe nothing.
      {"conditional(\"avx2\",)", "\"avx2\" if "},
      {"sse2", "expected string literal at sse2"},
      {"\"sse2\",,", "expected string literal at ,"},
      {",\"sse2\"", "expected string literal at ,"},
      {"\"sse2\" \"avx2\"", "expected `,` at \"avx2\""},
      {"b\"sse2\"", "expected string literal at b\"sse2\""},
      // `conditional` is a keyword only in exactly that spelling.
      {"Conditional(\"avx2\", x)", "expected string literal at Conditional"},
      {"conditional",
       "unexpected end of input, expected parentheses at "
       "<call site>"},
      {"conditional \"avx2\"", "expected parentheses at \"avx2\""},
      {"conditional[\"avx2\", x]", "expected parentheses at ["},
      // Inside the parentheses, the end of input is their closing one.
      {"conditional(\"avx2\")", "expected `,` at )"},
      {"conditional()",
       "unexpected end of input, expected string literal at "
       ")"},
      {"conditional(avx2, x)", "expected string literal at avx2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parsed(c.arguments), c.expected) << c.arguments;
  }
}

// What the final `dispatch` asks for: `std`, `no_std` or `std_if PREDICATE`.
std::string dispatched(const char* arguments) {
  Snippet snippet(arguments);
  Result<SpecializeArgs> args = parse_specialize_args(snippet.cursor());
  if (!args)
    return args.error().message + " at " + snippet.at(args.error().start);
  // This has to come before the switch: without a `dispatch` entry, `std` says nothing about the
  // arguments.
  if (args->dispatch == no_token) return "none";
  // There is no default, so a compiler that warns about unhandled enumerators can point here when
  // DispatchStd grows. The return after the switch serves a value outside the three.
  switch (args->std) {
    // A bare `dispatch` gives this value; the parenthesized forms select one of the other two.
    case DispatchStd::always:
      return "std";
    case DispatchStd::never:
      return "no_std";
    case DispatchStd::where_cfg:
      // The predicate is kept as a token range and printed by words, so `all(unix, not(miri))`
      // comes back as `all (unix , not (miri))`, with its nested groups intact.
      return "std_if " + snippet.words(args->std_if);
  }
  return "?";
}

TEST(SpecializeArgs, DispatchAndItsStandardLibrary) {
  struct Case {
    const char* arguments;
    const char* expected;
  };
  // The parentheses take exactly one choice: in `dispatch(no_std, x)` the error is at the comma,
  // not at `x`. An error at the end of a group points at the innermost closing delimiter, so
  // `dispatch(std_if())` reports the parenthesis that closes `std_if`.
  const Case cases[] = {
      {"\"sse2\"", "none"},
      {"\"sse2\", dispatch", "std"},
      {"\"sse2\", dispatch,", "std"},
      {"\"sse2\", dispatch(no_std)", "no_std"},
      {"\"sse2\", dispatch(no_std),", "no_std"},
      {"\"\", dispatch(std_if(feature = \"std\"))", "std_if feature = \"std\""},
      {"dispatch(std_if(all(unix, not(miri))))",
       "std_if all (unix , not (miri))"},
      // Only the last entry: elsewhere `dispatch(...)` is no literal.
      {"dispatch(no_std), \"sse2\"", "expected string literal at dispatch"},
      {"\"sse2\", dispatch(no_std) dispatch",
       "expected string literal at dispatch"},
      {"dispatch()",
       "unexpected end of input, expected `no_std` or `std_if` at )"},
      {"dispatch(std)", "expected `no_std` or `std_if` at std"},
      {"dispatch(no_std, x)", "unexpected token at ,"},
      {"dispatch(std_if)",
       "unexpected end of input, expected parentheses at )"},
      {"dispatch(std_if[x])", "expected parentheses at ["},
      {"dispatch(std_if())",
       "unexpected end of input, expected a cfg predicate at )"},
      {"dispatch(std_if(x) y)", "unexpected token at y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dispatched(c.arguments), c.expected) << c.arguments;
  }
}

}  // namespace
}  // namespace lunvek
