// Output templates: what template_fault refuses (so that such a template
// stops the build), and the per-thread cache of the templates read.
#include <gtest/gtest.h>

#include <string>

#include "tokens/quote.h"

namespace lunvek {
namespace {

struct FaultCase {
  const char* tmpl;
  const char* fault;  // null: it reads
};

constexpr FaultCase fault_cases[] = {
    {"#[inline(always)] $vis fn $name ( $params ) -> u8 { ::core::x }",
     nullptr},
    {"r#type 'a", "a quote or backslash: templates hold no literals"},
    {"", nullptr},
    {"( [ { } ] )", nullptr},
    {"fn $ x", "a `$` without a hole name"},
    {"$", "a `$` without a hole name"},
    {"( ]", "delimiters that do not match"},
    {"{ ( } )", "delimiters that do not match"},
    {")", "a closing delimiter that closes nothing"},
    {"( ( )", "an opening delimiter never closed"},
    {"((((((((((((((((((((((((((((((((()))))))))))))))))))))))))))))))))",
     "delimiters nested too deep"},
    {"(((((((((((((((((((((((((((((((())))))))))))))))))))))))))))))))",
     nullptr},
    {"x = 1", "a number: templates hold no literals"},
    {"x = \"s\"", "a quote or backslash: templates hold no literals"},
    {"a \\ b", "a quote or backslash: templates hold no literals"},
    {"caf\xc3\xa9", "a character that is not ASCII punctuation"},
    {"a\rb", "a character that is not ASCII punctuation"},
};

constexpr bool same_fault(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return Text(a) == Text(b);
}

constexpr bool every_fault_case_holds() {
  for (const FaultCase& c : fault_cases) {
    if (!same_fault(template_fault(c.tmpl), c.fault)) return false;
  }
  return true;
}
// What a build would do with each, decided while this test is compiled.
static_assert(every_fault_case_holds());

TEST(QuoteTemplates, FaultsAreNamed) {
  for (const FaultCase& c : fault_cases) {
    const char* fault = template_fault(c.tmpl);
    EXPECT_EQ(std::string(fault ? fault : "reads"),
              std::string(c.fault ? c.fault : "reads"))
        << c.tmpl;
  }
}

// More templates than the core has, each read once: the identifier a
// template makes is one shared token per buffer, the same every time the
// template is quoted again, however many templates came before.
constexpr Template many_templates[] = {
    "t00", "t01", "t02", "t03", "t04", "t05", "t06", "t07", "t08", "t09",
    "t10", "t11", "t12", "t13", "t14", "t15", "t16", "t17", "t18", "t19",
    "t20", "t21", "t22", "t23", "t24", "t25", "t26", "t27", "t28", "t29",
    "t30", "t31", "t32", "t33", "t34", "t35", "t36", "t37", "t38", "t39",
    "t40", "t41", "t42", "t43", "t44", "t45", "t46", "t47", "t48", "t49",
};

TEST(QuoteTemplates, EveryTemplateIsReadOnce) {
  TokenBuffer buffer;
  TokenStream first;
  for (Template tmpl : many_templates) quote(buffer, first, tmpl);
  TokenStream again;
  for (Template tmpl : many_templates) quote(buffer, again, tmpl);
  ASSERT_EQ(first.size(), std::size(many_templates));
  EXPECT_EQ(first, again);
  EXPECT_EQ(buffer.text(again.back()), "t49");
}

}  // namespace
}  // namespace lunvek
