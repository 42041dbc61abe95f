// Replays every input the fuzzers ever failed on, kept in
// fuzz/regressions/<target>/, through the same check the fuzz target runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "checks/fuzz_checks.h"

namespace lunvek {
namespace {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryKeptInputPassesItsTargetsCheck) {
  const std::filesystem::path root =
      std::filesystem::path(LUNVEK_SOURCE_DIR) / "fuzz" / "regressions";
  std::size_t replayed = 0;
  for (const fuzz::Target& target : fuzz::all_targets()) {
    std::filesystem::path dir = root / target.name;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (!entry.is_regular_file() ||
          entry.path().filename().string().front() == '.') {
        continue;
      }
      SCOPED_TRACE(entry.path().string());
      std::vector<std::uint8_t> bytes = read_bytes(entry.path());
      EXPECT_EQ(target.check(bytes), "");
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u) << "no regression inputs under " << root;
}

// A check that fails on sound input would make every replay above fail for
// the wrong reason: a call, an impl block and a module pass them all.
TEST(FuzzRegressions, SoundInputsPassEveryCheck) {
  const char* const inputs[] = {
      "",
      "\"avx2\"\xff fn f(x: u8, _: u8) -> u8 { x }",
      "\"avx2\"\xff impl<T: Copy> W<T> { fn get(&self) -> T { self.0 } }",
      ("\"sse2\", \"avx2\"\xff mod m { #[for_target_feature(\"avx2\")] "
       "fn f() { #![allow(unused)] } }"),
  };
  for (const fuzz::Target& target : fuzz::all_targets()) {
    for (std::string_view text : inputs) {
      SCOPED_TRACE(std::string(target.name) + ": " + std::string(text));
      EXPECT_EQ(
          target.check({reinterpret_cast<const std::uint8_t*>(text.data()),
                        text.size()}),
          "");
    }
  }
}

}  // namespace
}  // namespace lunvek
