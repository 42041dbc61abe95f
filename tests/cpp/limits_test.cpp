// Inputs at the edges of size and shape, through the whole macro call: deep
// nesting on the stack a compiler gives a macro, long streams in linear
// time, huge literals, and any Unicode text. Each must give output or a
// failed call with a message, never a crash.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core_printing.h"
#include "entry/entry_points.h"
#include "entry/output_invariants.h"
#include "lex/lexer.h"
#include "lex/print_text.h"

namespace lunvek {
namespace {

// The stack a macro runs on: rustc's compiler thread, and the thread
// rust-analyzer's proc-macro server spawns for each expansion.
constexpr std::size_t compiler_stack = 8u << 20;

// Sanitized and unoptimised builds run the size tests on smaller inputs:
// the shapes stay, the running time stays bounded.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr std::size_t slow_build = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t slow_build = 8;
#else
constexpr std::size_t slow_build = 1;
#endif
#else
constexpr std::size_t slow_build = 1;
#endif

// Runs `body` on a thread with exactly `stack_size` bytes of stack, so a
// test of deep input does not depend on the stack of the test runner.
void on_stack(std::size_t stack_size, const std::function<void()>& body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stack_size), 0);
  pthread_t thread;
  auto* task = new std::function<void()>(body);
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* arg) -> void* {
                  std::unique_ptr<std::function<void()>> run(
                      static_cast<std::function<void()>*>(arg));
                  (*run)();
                  return nullptr;
                },
                task),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// One macro call over lexed argument and item text, with its output checked
// against the output invariants.
struct Call {
  std::string args_text;
  std::string item_text;
  TokenBuffer buffer;
  SourceMap args_map{args_text};
  SourceMap item_map{item_text};
  MacroResult result;
  std::string text;  // the output as source text, when asked for

  Call(std::string args, std::string item)
      : args_text(std::move(args)), item_text(std::move(item)) {}

  void run(MacroId macro, bool print = false) {
    LexResult args = lex(args_text, buffer, args_map);
    LexResult item = lex(item_text, buffer, item_map);
    ASSERT_TRUE(args.ok) << args.error.message;
    ASSERT_TRUE(item.ok) << item.error.message;
    auto host_tokens = static_cast<std::uint32_t>(buffer.token_count());
    result = run_macro(macro, buffer, args.tokens, item.tokens);
    if (!result.ok) {
      EXPECT_FALSE(result.message.empty());
      return;
    }
    EXPECT_EQ(check_output_invariants(buffer, host_tokens, result.output),
              nothing);
    if (print) text = print_tokens(buffer, result.output);
  }
};

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string nested(std::size_t depth, const std::string& inside,
                   const char* open = "(", const char* close = ")") {
  return repeat(open, depth) + inside + repeat(close, depth);
}

std::string nested_modules(std::size_t depth, const std::string& inside) {
  return repeat("mod m { ", depth) + inside + repeat(" }", depth);
}

double seconds_for(const std::function<void()>& body) {
  auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST(Limits, HundredThousandNestedGroupsAnywhereInACall) {
  const std::string deep = nested(100000, "0");
  const std::string deep_type = nested(100000, "u8", "[", "]");
  struct Case {
    const char* what;
    std::string args;
    std::string item;
  };
  const Case cases[] = {
      {"body", "\"avx2\"", "fn f() { " + deep + " }"},
      {"parameter type", "\"avx2\"", "fn f(x: " + deep_type + ") {}"},
      {"return type", "\"avx2\"", "fn f() -> " + deep_type + " { loop {} }"},
      {"attribute", "\"avx2\"", "#[allow" + deep + "] fn f() {}"},
      {"where clause", "\"avx2\"", "fn f<T>() where T: " + deep + " {}"},
      {"method", "\"avx2\"",
       "impl S { fn f(&self, x: " + deep_type + ") -> " + deep_type + " { " +
           deep + " } }"},
      {"module", "\"avx2\"", "mod m { fn f() { " + deep + " } }"},
      {"arguments", "\"avx2\" " + deep, "fn f() {}"},
      {"item only", "\"avx2\"", deep},
      {"dispatched signature", "\"avx2\", dispatch",
       "mod m { struct S; pub fn f(x: " + deep_type + ") -> " + deep_type +
           " { loop {} } }"},
      {"marked use", "\"avx2\", dispatch",
       "mod m { #[for_target_feature(\"avx2\")] use a::" +
           nested(100000, "b", "{", "}") + "; pub fn f() {} }"},
  };
  for (const Case& c : cases) {
    for (MacroId macro : {MacroId::unsafe_target_feature,
                          MacroId::unsafe_target_feature_specialize}) {
      SCOPED_TRACE(c.what);
      on_stack(compiler_stack, [&] {
        Call call(c.args, c.item);
        call.run(macro, true);
      });
    }
  }
}

TEST(Limits, ModulesNestedToTheLimitAndBeyond) {
  // Up to the parser's limit every module is rewritten; past it the call
  // ends in one compile error. The rewrite recurses natively, and must reach
  // the limit on half the compiler's stack in every build this suite runs
  // under: the host's own frames take some of it.
  for (std::size_t depth : {500u, 1000u, 1001u, 5000u}) {
    for (MacroId macro : {MacroId::unsafe_target_feature,
                          MacroId::unsafe_target_feature_specialize}) {
      SCOPED_TRACE(depth);
      on_stack(compiler_stack / 2, [&] {
        Call call("\"avx2\"", nested_modules(depth, "fn f() {}"));
        call.run(macro, true);
        ASSERT_TRUE(call.result.ok) << call.result.message;
        bool refused = call.text.find("compile_error") != std::string::npos;
        EXPECT_EQ(refused, depth > 1000) << call.text.substr(0, 200);
        if (!refused) {
          EXPECT_NE(call.text.find("_impl_f"), std::string::npos);
        }
      });
    }
  }
}

TEST(Limits, LongStreamsTakeLinearTime) {
  // Four times the input must cost well under sixteen times the time.
  struct Case {
    const char* what;
    MacroId macro;
    std::string args;
    std::function<std::string(std::size_t)> item;
  };
  const Case cases[] = {
      {"module of functions", MacroId::unsafe_target_feature, "\"avx2\"",
       [](std::size_t n) {
         return "mod m { " + repeat("pub fn f(x: u32) -> u32 { x } ", n) + "}";
       }},
      {"impl of methods", MacroId::unsafe_target_feature, "\"avx2\"",
       [](std::size_t n) {
         return "impl S { " + repeat("fn f(&self, x: u32) -> u32 { x } ", n) +
                "}";
       }},
      {"specialised module", MacroId::unsafe_target_feature_specialize,
       "\"sse2\", \"avx2\"",
       [](std::size_t n) {
         return "mod m { " +
                repeat("#[for_target_feature(\"avx2\")] fn f() {} ", n) + "}";
       }},
      {"function of many parameters", MacroId::unsafe_target_feature,
       "\"avx2\"",
       [](std::size_t n) { return "fn f(" + repeat("_: u8, ", n) + ") {}"; }},
      {"function of many attributes", MacroId::unsafe_target_feature,
       "\"avx2\"",
       [](std::size_t n) { return repeat("#[inline] ", n) + "fn f() {}"; }},
      {"function of many generics", MacroId::unsafe_target_feature, "\"avx2\"",
       [](std::size_t n) {
         std::string params;
         for (std::size_t i = 0; i < n; ++i) {
           params += "T" + std::to_string(i) + ": Copy = u8, ";
         }
         return "fn f<" + params + ">() {}";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto time = [&](std::size_t n) {
      Call call(c.args, c.item(n));
      return seconds_for([&] { call.run(c.macro); });
    };
    time(1000);  // warm up the allocator
    double small = time(25000 / slow_build);
    double large = time(100000 / slow_build);
    EXPECT_LT(large, 10 * small + 0.5) << small << "s then " << large << "s";
  }
}

TEST(Limits, HugeLiterals) {
  const std::string huge((20u << 20) / slow_build, 'x');
  struct Case {
    const char* what;
    MacroId macro;
    std::string args;
    std::string item;
  };
  const Case cases[] = {
      {"feature string", MacroId::unsafe_target_feature, "\"" + huge + "\"",
       "mod m { fn f() {} fn g() {} }"},
      {"specialised feature string", MacroId::unsafe_target_feature_specialize,
       "\"" + huge + "\"",
       "mod m { #[for_target_feature(\"" + huge + "\")] fn f() {} }"},
      {"literal in a body", MacroId::unsafe_target_feature, "\"avx2\"",
       "fn f() -> &'static str { \"" + huge + "\" }"},
      {"integer", MacroId::unsafe_target_feature, "\"avx2\"",
       "fn f() -> u8 { " + std::string(1u << 20, '1') + " }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call call(c.args, c.item);
    call.run(c.macro);
    EXPECT_TRUE(call.result.ok) << call.result.message;
  }
}

// A selection of n features matched by n marked items.
Call many_markers(std::size_t n) {
  std::string features;
  std::string item = "mod m { ";
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = "f" + std::to_string(i);
    features += name + ",";
    item += "#[for_target_feature(\"" + name + "\")] fn g" + name + "() {} ";
  }
  return Call("\"" + features + "\"", item + "}");
}

TEST(Limits, ManyFeaturesAgainstManyMarkers) {
  Call call = many_markers(20000 / slow_build);
  call.run(MacroId::unsafe_target_feature_specialize);
  EXPECT_TRUE(call.result.ok) << call.result.message;
}

// Each marker is looked up in the selection by hashing, so the time grows
// with markers plus features, not with their product.
TEST(Limits, ManyFeaturesAgainstManyMarkersTakeLinearTime) {
  auto time = [](std::size_t n) {
    Call call = many_markers(n);
    return seconds_for(
        [&] { call.run(MacroId::unsafe_target_feature_specialize); });
  };
  double small = time(20000 / slow_build);
  double large = time(80000 / slow_build);
  EXPECT_LT(large, 10 * small + 0.5) << small << "s then " << large << "s";
}

TEST(Limits, AnyUnicodeTextInFeaturesAndNames) {
  // Code points from every plane, including ones no identifier may hold:
  // each call gives output or fails with a message.
  const char* const texts[] = {
      "é",          "\u00e9\u0301", "\u200b",     "\u200d", "ß",
      "\u0130",     "函数",         "\U0001F600", "\u2028", "\ufeff",
      "\U0010FFFF", "a\u0300b",     "\u0663",     "\u00a0", "٣٣",
      "r#x",        "a b",          "a,b",        "\\\"",   "\\u{10FFFF}",
  };
  int names = 0;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    for (MacroId macro : {MacroId::unsafe_target_feature,
                          MacroId::unsafe_target_feature_specialize}) {
      Call features(std::string("\"") + text + "\"",
                    std::string("mod m { #[for_target_feature(\"") + text +
                        "\")] fn f() {} }");
      features.run(macro);
    }
    // As a name, where the lexer takes it for one.
    std::string name = std::string("n") + text;
    TokenBuffer probe;
    SourceMap map(name);
    LexResult lexed = lex(name, probe, map);
    if (!lexed.ok || lexed.tokens.size() != 1 ||
        probe[probe.child(lexed.tokens.begin)].kind != TokenKind::ident) {
      continue;
    }
    ++names;
    for (MacroId macro : {MacroId::unsafe_target_feature,
                          MacroId::unsafe_target_feature_specialize}) {
      Call named("\"avx2\"", "mod " + name + " { fn " + name + "(" + name +
                                 ": u8) {} impl " + name + " { fn " + name +
                                 "(&self) {} } }");
      named.run(macro);
      EXPECT_TRUE(named.result.ok) << named.result.message;
    }
  }
  EXPECT_GE(names, 8);  // the lexer took that many of them for names
}

}  // namespace
}  // namespace lunvek
