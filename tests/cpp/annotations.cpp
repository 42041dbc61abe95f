#include "annotations.h"

namespace lunvek::testing {
namespace {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

Annotations read_annotations(std::string_view source) {
  Annotations out;
  std::uint32_t line = 0;
  std::uint32_t previous_target = 0;
  while (!source.empty()) {
    ++line;
    std::size_t newline = source.find('\n');
    std::string_view text = source.substr(0, newline);
    source.remove_prefix(newline == std::string_view::npos ? source.size()
                                                           : newline + 1);
    std::size_t at = text.find("//~");
    if (at == std::string_view::npos) continue;
    std::string_view rest = text.substr(at + 3);
    auto problem = [&](std::string_view why) {
      out.problems.push_back("line " + std::to_string(line) + ": " +
                             std::string(why) + ": " + std::string(text));
    };

    std::uint32_t target = line;
    if (take_prefix(rest, "|")) {
      if (previous_target == 0) {
        problem("`//~|` with no annotation before it");
        continue;
      }
      target = previous_target;
    } else {
      while (take_prefix(rest, "^")) --target;
    }
    if (target == 0) {
      problem("points above the first line");
      continue;
    }
    previous_target = target;
    rest = trim(rest);

    if (take_prefix(rest, "HELP ")) {
      if (out.errors.empty()) {
        problem("HELP with no error before it");
        continue;
      }
      out.errors.back().help.emplace_back(trim(rest));
      continue;
    }
    ExpectedError error;
    error.line = target;
    if (take_prefix(rest, "ERROR(rustc) ")) {
      error.rustc_only = true;
    } else if (!take_prefix(rest, "ERROR ")) {
      problem("expected ERROR, ERROR(rustc) or HELP");
      continue;
    }
    rest = trim(rest);
    while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
      error.column =
          error.column * 10 + static_cast<std::uint32_t>(rest.front() - '0');
      rest.remove_prefix(1);
    }
    if (error.column == 0 || !take_prefix(rest, ": ")) {
      problem("expected `COLUMN: MESSAGE` after the kind");
      continue;
    }
    error.message = std::string(trim(rest));
    out.errors.push_back(std::move(error));
  }
  return out;
}

std::string render_error(std::uint32_t line, std::uint32_t column,
                         std::string_view message,
                         const std::vector<std::string>& help) {
  std::string out = std::to_string(line) + ":" + std::to_string(column) + ": " +
                    std::string(message);
  for (const std::string& note : help) out += "\n    help: " + note;
  return out;
}

}  // namespace lunvek::testing
