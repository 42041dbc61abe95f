// Golden expansion tests: every tests/golden/**/NAME.rs is expanded as
// lunvek-expand does. The printed output, laid out one item or statement per
// line, must equal NAME.expanded; the diagnostics must be the errors that the
// input's `//~` comments expect (see annotations.h; the `fail_*` inputs are
// also compile-fail cases of tests/compiler.rs, checked against the same
// comments). With LUNVEK_BLESS=1 it rewrites the .expanded files and the
// inputs' ERROR comments from what the core does instead (scripts/bless).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "annotations.h"
#include "expander.h"
#include "golden_layout.h"
#include "lex/print_text.h"

namespace lunvek {
namespace {

namespace fs = std::filesystem;
using testing::Annotations;
using testing::ExpectedError;
using testing::lay_out;
using testing::read_annotations;
using testing::render_error;
using testing::rewrite_annotations;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tokens of `text`, printed: equal for two texts that differ only in
// layout.
std::string reprinted(const std::string& text) {
  TokenBuffer buffer;
  SourceMap map(text);
  LexResult lexed = lex(text, buffer, map);
  if (!lexed.ok) return "lex error: " + lexed.error.message;
  return print_tokens(buffer, buffer.ids(lexed.tokens));
}

// In order of position, then message.
void sort_errors(std::vector<std::string>& errors) {
  auto position = [](const std::string& error) {
    char* end = nullptr;
    unsigned long line = std::strtoul(error.c_str(), &end, 10);
    unsigned long column = std::strtoul(end + 1, nullptr, 10);
    return std::pair(line, column);
  };
  std::sort(errors.begin(), errors.end(),
            [&](const std::string& a, const std::string& b) {
              return std::pair(position(a), std::string_view(a)) <
                     std::pair(position(b), std::string_view(b));
            });
}

struct Expanded {
  std::string printed;
  std::vector<ExpectedError> errors;  // the diagnostics, where they point
};

Expanded expand(const std::string& source) {
  TokenBuffer buffer;
  SourceMap map(source);
  LexResult lexed = lex(source, buffer, map);
  if (!lexed.ok) return {"lex error: " + lexed.error.message + "\n", {}};
  Expansion expansion = expand_source(buffer, map, lexed.tokens);
  Expanded out{print_tokens(buffer, expansion.output), {}};
  for (const ExpandDiagnostic& diagnostic : expansion.diagnostics) {
    SourceMap::Location at = map.location(diagnostic.begin);
    ExpectedError error{at.line, at.column, diagnostic.message, {}, false};
    if (!diagnostic.help.empty()) error.help.push_back(diagnostic.help);
    out.errors.push_back(std::move(error));
  }
  return out;
}

// Rendered and sorted, as the two sides compare them; ERROR(rustc) ones
// left out.
std::vector<std::string> rendered(const std::vector<ExpectedError>& errors) {
  std::vector<std::string> out;
  for (const ExpectedError& error : errors) {
    if (error.rustc_only) continue;
    out.push_back(
        render_error(error.line, error.column, error.message, error.help));
  }
  sort_errors(out);
  return out;
}

std::string lines(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += item + "\n";
  return out;
}

std::vector<fs::path> golden_inputs() {
  std::vector<fs::path> inputs;
  fs::path root = fs::path(LUNVEK_SOURCE_DIR) / "tests" / "golden";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".rs") inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(Golden, ExpansionsMatchTheirExpectations) {
  bool bless = std::getenv("LUNVEK_BLESS") != nullptr;
  std::vector<fs::path> inputs = golden_inputs();
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::string source = read(input);
    Expanded actual = expand(source);
    std::string laid_out = lay_out(actual.printed);
    ASSERT_EQ(reprinted(actual.printed), reprinted(laid_out))
        << "the layout changed the tokens";

    fs::path expected_path = input;
    expected_path.replace_extension(".expanded");
    Annotations annotations = read_annotations(source);
    EXPECT_EQ(lines(annotations.problems), "") << "malformed `//~` comments";
    if (bless) {
      std::ofstream(expected_path, std::ios::binary) << laid_out;
      std::string annotated = rewrite_annotations(source, false, actual.errors);
      if (annotated != source)
        std::ofstream(input, std::ios::binary) << annotated;
      continue;
    }
    EXPECT_EQ(read(expected_path), laid_out)
        << "expansion differs from " << expected_path.string();
    EXPECT_EQ(lines(rendered(annotations.errors)),
              lines(rendered(actual.errors)))
        << "the errors differ from the `//~` comments (expected, then actual)";
    if (input.filename().string().rfind("fail_", 0) == 0) {
      EXPECT_FALSE(annotations.errors.empty())
          << "a compile-fail input expects no error";
    }
  }
}

}  // namespace
}  // namespace lunvek
