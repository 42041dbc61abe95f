// Lays the expanded source out with rustfmt, so that it reads like code a
// person wrote rather than one token after another.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform.h"

namespace lunvek {

// The rustfmt to run: `$RUSTFMT` when set, else the first `rustfmt` on
// `PATH`; nothing when there is none, and the output then stays as printed.
inline std::optional<std::string> find_rustfmt() {
  if (std::optional<std::string> named = environment_variable("RUSTFMT")) {
    return named;
  }
  return find_on_path("rustfmt");
}

struct FormatResult {
  bool ok = false;
  std::string text;    // the formatted source when ok
  std::string reason;  // why not, in one line, otherwise
};

// Runs `program --edition EDITION` with `source` on its standard input.
inline FormatResult run_rustfmt(const std::string& program,
                                const std::string& edition,
                                std::string_view source) {
  FormatResult result;
  ChildRun run = run_child({program, "--edition", edition}, source);
  if (!run.ran) {
    result.reason = std::move(run.reason);
  } else if (run.succeeded) {
    result.text = std::move(run.output);
    result.ok = !result.text.empty() || source.empty();
    if (!result.ok) result.reason = program + " printed nothing";
  } else {
    std::string said = run.errors.substr(0, run.errors.find('\n'));
    result.reason = program + " failed" + (said.empty() ? "" : ": " + said);
  }
  return result;
}

}  // namespace lunvek
