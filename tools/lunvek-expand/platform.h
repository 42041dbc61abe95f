// What lunvek-expand needs from the operating system, behind one interface
// for POSIX hosts and Windows. Strings are UTF-8 on every host.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvek {

// The variable's value, or nothing when it is unset or empty.
std::optional<std::string> environment_variable(const char* name);

// The first program called `name` in the folders of `PATH` (`name.exe` on
// Windows); nothing when there is none.
std::optional<std::string> find_on_path(std::string_view name);

struct ChildRun {
  bool ran = false;        // started and waited for; `reason` says why not
  bool succeeded = false;  // exited with status 0
  std::string output;      // its standard output
  std::string errors;      // its standard error
  std::string reason;
};

// Runs `command` (the program, found as the shell would, then its
// arguments) with `input` on its standard input, and waits for it. Input
// and both outputs go through temporary files rather than pipes, so a large
// file cannot dead-lock the two processes.
ChildRun run_child(const std::vector<std::string>& command,
                   std::string_view input);

// Whether `file` is a terminal that shows colour. On Windows this also
// turns on the console's reading of escape sequences, until the program
// ends.
bool colour_terminal(std::FILE* file);

// Standard input and output carry bytes unchanged, as files read here do:
// no line-ending translation on Windows. Nothing to do elsewhere.
void binary_standard_streams();

}  // namespace lunvek
