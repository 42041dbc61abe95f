// The libFuzzer entry point of one target, chosen at build time by
// LUNVEK_FUZZ_TARGET (a name from all_targets()). A failed check aborts, so
// libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checks/fuzz_checks.h"

namespace {

lunvek::fuzz::Target find_target() {
  for (const lunvek::fuzz::Target& target : lunvek::fuzz::all_targets()) {
    if (std::strcmp(target.name, LUNVEK_FUZZ_TARGET) == 0) return target;
  }
  std::fprintf(stderr, "no fuzz target named %s\n", LUNVEK_FUZZ_TARGET);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static const lunvek::fuzz::Target target = find_target();
  std::string broken = target.check({data, size});
  if (!broken.empty()) {
    std::fprintf(stderr, "%s check failed: %s\n", target.name, broken.c_str());
    std::abort();
  }
  return 0;
}
