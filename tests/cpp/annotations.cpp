/*
 * Turns the `//~` comments of a test input into a list of expected errors, and writes such a list
 * back as comments. Both directions walk the source with take_line and count its lines from 1, so
 * ExpectedError::line means the same in each. rewrite_annotations reads the source first and
 * returns it unchanged on any problem; otherwise it strips the old comments and puts the merged
 * errors below the lines they point at.
 */
#include "annotations.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek::testing {
namespace {

// `\r` goes only from the end, so a message in a file with CRLF line ends compares equal to one
// without.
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

// On a mismatch `text` stays as it was, so callers can try one prefix after another. substr clamps
// its length, so a text shorter than the prefix just fails to match.
bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The first line of `source`, without its newline, taken off the front.
std::string_view take_line(std::string_view& source) {
  // Without a newline the whole rest is the line and `source` ends empty, which stops the callers'
  // loops. A final newline adds no empty line: "a\n" is one line.
  std::size_t newline = source.find('\n');
  std::string_view line = source.substr(0, newline);
  source.remove_prefix(newline == std::string_view::npos ? source.size()
                                                         : newline + 1);
  return line;
}

}  // namespace

Annotations read_annotations(std::string_view source) {
  Annotations out;
  std::uint32_t line = 0;
  std::uint32_t previous_target = 0;
  while (!source.empty()) {
    ++line;
    std::string_view text = take_line(source);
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
    // Set before the kind is parsed, so a `//~|` after a malformed ERROR still has a line to refer
    // to.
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
    // Column 0 means either no digits or a written 0; columns count from 1, so both are refused.
    if (error.column == 0 || !take_prefix(rest, ": ")) {
      problem("expected `COLUMN: MESSAGE` after the kind");
      continue;
    }
    error.message = std::string(trim(rest));
    out.errors.push_back(std::move(error));
  }
  return out;
}

std::string rewrite_annotations(std::string_view source, bool rustc_only,
                                std::vector<ExpectedError> errors) {
  Annotations annotations = read_annotations(source);
  if (!annotations.problems.empty()) return std::string(source);
  for (ExpectedError& error : errors) error.rustc_only = rustc_only;
  for (ExpectedError& error : annotations.errors) {
    if (error.rustc_only != rustc_only) errors.push_back(std::move(error));
  }
  // The map points into `errors`, so that vector must not grow or be reordered from here on.
  std::map<std::uint32_t, std::vector<const ExpectedError*>> by_line;
  for (const ExpectedError& error : errors) {
    by_line[error.line].push_back(&error);
  }

  std::string out;
  std::uint32_t line = 0;
  while (!source.empty()) {
    // Counts the old source's lines, dropped ones included, because the errors' line numbers refer
    // to that source.
    ++line;
    std::string_view text = take_line(source);
    if (std::size_t at = text.find("//~"); at != std::string_view::npos) {
      text = text.substr(0, at);
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
      }
      if (trim(text).empty()) continue;  // a line of annotations only
    }
    out.append(text);
    out += '\n';
    auto found = by_line.find(line);
    if (found == by_line.end()) continue;
    std::vector<const ExpectedError*>& here = found->second;
    // On equal column and message the new errors stay ahead of the kept ones. The first is written
    // directly below its line, so one `^` reaches it; later ones use `//~|`, which holds however
    // many HELP lines come between.
    std::stable_sort(here.begin(), here.end(), [](auto* a, auto* b) {
      return std::pair(a->column, a->message) <
             std::pair(b->column, b->message);
    });
    std::string_view indent = text.substr(0, text.find_first_not_of(" \t"));
    bool first = true;
    for (const ExpectedError* error : here) {
      out.append(indent);
      out += first ? "//~^ " : "//~| ";
      out += error->rustc_only ? "ERROR(rustc) " : "ERROR ";
      out += std::to_string(error->column) + ": " + error->message + "\n";
      for (const std::string& note : error->help) {
        out.append(indent);
        out += "//~| HELP " + note + "\n";
      }
      first = false;
    }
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
