// Golden expansion tests: every tests/golden/**/NAME.rs is expanded as
// lunvek-expand does and compared with NAME.expanded, which holds the
// printed output followed by one `LINE:COLUMN: error: MESSAGE` line per
// diagnostic. Run with LUNVEK_UPDATE_GOLDEN=1 to rewrite the expectations,
// then review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "expander.h"
#include "lex/print_text.h"

namespace lunvek {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string expand_to_text(const std::string& source) {
  TokenBuffer buffer;
  SourceMap map(source);
  LexResult lexed = lex(source, buffer, map);
  if (!lexed.ok) return "lex error: " + lexed.error.message + "\n";
  Expansion expansion = expand_source(buffer, map, lexed.tokens);
  std::string text = print_tokens(buffer, expansion.output);
  if (!text.empty() && text.back() != '\n') text += '\n';
  for (const ExpandDiagnostic& diagnostic : expansion.diagnostics) {
    SourceMap::Location at = map.location(diagnostic.begin);
    text += std::to_string(at.line) + ":" + std::to_string(at.column) +
            ": error: " + diagnostic.message + "\n";
    if (!diagnostic.help.empty()) text += "  = help: " + diagnostic.help + "\n";
  }
  return text;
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
  bool update = std::getenv("LUNVEK_UPDATE_GOLDEN") != nullptr;
  for (const fs::path& input : golden_inputs()) {
    std::string actual = expand_to_text(read(input));
    fs::path expected_path = input;
    expected_path.replace_extension(".expanded");
    if (update) {
      std::ofstream(expected_path, std::ios::binary) << actual;
      continue;
    }
    EXPECT_EQ(read(expected_path), actual) << "golden file " << input;
  }
}

}  // namespace
}  // namespace lunvek
