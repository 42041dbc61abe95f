// How Windows writes a command line and a PATH, as plain text, so that
// tests on any host check them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lunvek {

// The command line that the child's C runtime splits back into `words`.
// The first word, the program, is split by simpler rules (no escapes), which
// give the same for any path: a path holds no `"` and does not end in `\`.
std::string windows_command_line(const std::vector<std::string>& words);

// The folders of a `PATH` value, in order, without empty entries. An entry
// may be quoted, and then holds `;` as an ordinary character.
std::vector<std::string> windows_path_folders(std::string_view path);

}  // namespace lunvek
