/*
 * Keeps the targets in one static table, so the returned span stays valid throughout the program.
 */
#include <span>

#include "fuzz_checks.h"

namespace lunvek::fuzz {

std::span<const Target> all_targets() {
  static const Target targets[] = {
      {"lexer", check_lexer},   {"parser", check_parser},
      {"macros", check_macros}, {"wire", check_wire},
      {"host", check_host},
  };
  return targets;
}

}  // namespace lunvek::fuzz
