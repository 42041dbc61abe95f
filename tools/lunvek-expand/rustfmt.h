// Lays the expanded source out with rustfmt, so that it reads like code a
// person wrote rather than one token after another.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace lunvek {

// The rustfmt to run: `$RUSTFMT` when set, else the first `rustfmt` on
// `PATH`; nothing when there is none, and the output then stays as printed.
inline std::optional<std::string> find_rustfmt() {
  if (const char* named = std::getenv("RUSTFMT"); named && *named) {
    return std::string(named);
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view dirs(path);
  while (true) {
    std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/rustfmt";
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

struct FormatResult {
  bool ok = false;
  std::string text;    // the formatted source when ok
  std::string reason;  // why not, in one line, otherwise
};

namespace rustfmt_detail {

inline std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text.append(chunk, got);
  }
  return text;
}

inline std::string first_line(const std::string& text) {
  std::size_t end = text.find('\n');
  return text.substr(0, end);
}

}  // namespace rustfmt_detail

// Runs `program --edition EDITION` with `source` on its standard input.
// Input and both outputs go through anonymous temporary files rather than
// pipes, so a large file cannot dead-lock the two processes.
inline FormatResult run_rustfmt(const std::string& program,
                                const std::string& edition,
                                std::string_view source) {
  using rustfmt_detail::read_all;
  FormatResult result;
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  auto close_all = [&] {
    for (std::FILE* file : {input, output, errors}) {
      if (file) std::fclose(file);
    }
  };
  if (!input || !output || !errors ||
      std::fwrite(source.data(), 1, source.size(), input) != source.size() ||
      std::fflush(input) != 0) {
    close_all();
    result.reason = "cannot create a temporary file";
    return result;
  }
  std::rewind(input);
  std::fflush(stdout);
  std::fflush(stderr);

  pid_t child = fork();
  if (child < 0) {
    close_all();
    result.reason = "cannot start a process";
    return result;
  }
  if (child == 0) {
    dup2(fileno(input), STDIN_FILENO);
    dup2(fileno(output), STDOUT_FILENO);
    dup2(fileno(errors), STDERR_FILENO);
    const char* argv[] = {program.c_str(), "--edition", edition.c_str(),
                          nullptr};
    execvp(argv[0], const_cast<char* const*>(argv));
    std::fprintf(stderr, "cannot run %s\n", program.c_str());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      close_all();
      result.reason = "lost track of " + program;
      return result;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.text = read_all(output);
    result.ok = !result.text.empty() || source.empty();
    if (!result.ok) result.reason = program + " printed nothing";
  } else {
    std::string said = rustfmt_detail::first_line(read_all(errors));
    result.reason = program + " failed" + (said.empty() ? "" : ": " + said);
  }
  close_all();
  return result;
}

}  // namespace lunvek
