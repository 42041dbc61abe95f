// The golden test's reader and writer of `//~` comments against every case
// of tests/annotation-grammar.txt, which the compiler harness's run too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "annotations.h"

namespace lunvek::testing {
namespace {

struct GrammarCase {
  std::string name;
  std::string source;
  std::string reads;
  std::string writes;
};

// The cases of the file, each part with a newline after every line; blank
// lines before a case (or the end) only separate.
std::vector<GrammarCase> grammar_cases(const std::string& text) {
  std::vector<GrammarCase> cases;
  std::string* part = nullptr;
  std::string blank_lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back({line.substr(4), "", "", ""});
      part = &cases.back().source;
    } else if (part != nullptr && line == "--- reads") {
      part = &cases.back().reads;
    } else if (part != nullptr && line == "--- writes") {
      part = &cases.back().writes;
    } else if (part != nullptr && line.empty()) {
      blank_lines += '\n';
      continue;
    } else if (part != nullptr) {
      *part += blank_lines + line + '\n';
    }
    blank_lines.clear();
  }
  return cases;
}

std::string rendered(const Annotations& annotations) {
  std::string out;
  if (!annotations.problems.empty()) {
    for (const std::string& problem : annotations.problems) {
      out += "problem: " + problem + '\n';
    }
    return out;
  }
  std::vector<ExpectedError> errors = annotations.errors;
  std::stable_sort(errors.begin(), errors.end(), [](auto& a, auto& b) {
    return std::tie(a.line, a.column, a.message) <
           std::tie(b.line, b.column, b.message);
  });
  for (const ExpectedError& error : errors) {
    out += error.rustc_only ? "ERROR(rustc) " : "ERROR ";
    out += render_error(error.line, error.column, error.message, error.help);
    out += '\n';
  }
  return out;
}

// Those of one kind, as a harness rewrites them after a run.
std::vector<ExpectedError> of_kind(const Annotations& annotations,
                                   bool rustc_only) {
  std::vector<ExpectedError> out;
  for (const ExpectedError& error : annotations.errors) {
    if (error.rustc_only == rustc_only) out.push_back(error);
  }
  return out;
}

TEST(AnnotationGrammar, ReadsAndWritesEveryCase) {
  std::ifstream in(LUNVEK_SOURCE_DIR "/tests/annotation-grammar.txt",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<GrammarCase> cases = grammar_cases(text.str());
  ASSERT_FALSE(cases.empty()) << "no cases in tests/annotation-grammar.txt";
  for (const GrammarCase& grammar_case : cases) {
    SCOPED_TRACE(grammar_case.name);
    Annotations annotations = read_annotations(grammar_case.source);
    EXPECT_EQ(rendered(annotations), grammar_case.reads);
    if (!annotations.problems.empty()) {
      EXPECT_EQ(grammar_case.writes, "") << "a case that does not read";
      EXPECT_EQ(rewrite_annotations(grammar_case.source, false, {}),
                grammar_case.source);
      continue;
    }
    // The golden test rewrites the macro's errors and keeps the compiler's;
    // the other way round must lay them out the same.
    for (bool rustc_only : {false, true}) {
      EXPECT_EQ(rewrite_annotations(grammar_case.source, rustc_only,
                                    of_kind(annotations, rustc_only)),
                grammar_case.writes)
          << (rustc_only ? "rewriting ERROR(rustc)" : "rewriting ERROR");
    }
  }
}

}  // namespace
}  // namespace lunvek::testing
